#pragma once

// The names a form publishes, so that its stored layout can fill its fields and bind its
// handlers by name.

#include "Classes.h"

#include <map>
#include <stdexcept>
#include <string>

class TPublished
{
public:
    template <class T> TPublished& Field(const std::string& name, T*& field)
    {
        fields_[name] = [&field, name](TComponent& component)
        {
            field = dynamic_cast<T*>(&component);
            if (field == nullptr)
                throw std::runtime_error("Invalid class for field " + name);
        };
        return *this;
    }

    TPublished& Method(const std::string& name, TNotifyEvent handler)
    {
        methods_[name] = std::move(handler);
        return *this;
    }

    // Stores component in the field of that name, if the form publishes one.
    void Assign(const std::string& name, TComponent& component) const
    {
        if (const auto found = fields_.find(name); found != fields_.end())
            found->second(component);
    }

    const TNotifyEvent& MethodNamed(const std::string& name) const
    {
        const auto found = methods_.find(name);
        if (found == methods_.end())
            throw std::runtime_error("Method " + name + " not found");
        return found->second;
    }

private:
    std::map<std::string, std::function<void(TComponent&)>> fields_;
    std::map<std::string, TNotifyEvent> methods_;
};
