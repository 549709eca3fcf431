#pragma once

// The base of the form layer: objects, owned components and notification events.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObject
{
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A component belongs to its owner, which destroys it, newest first, when it is destroyed.
class TComponent : public TObject
{
public:
    explicit TComponent(TComponent* Owner) : owner_(Owner) {}
    ~TComponent() override { DestroyComponents(); }

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    template <class T> T& Adopt(std::unique_ptr<T> component)
    {
        T& adopted = *component;
        components_.push_back(std::move(component));
        return adopted;
    }

protected:
    void DestroyComponents()
    {
        while (!components_.empty())
            components_.pop_back();
    }

private:
    TComponent* owner_;
    std::string name_;
    std::vector<std::unique_ptr<TComponent>> components_;
};

// The exception that ends an operation without telling the user.
class EAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
