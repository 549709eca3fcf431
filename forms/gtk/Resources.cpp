/*
 * Looks a resource up by exact name among those built into the program, and throws for an unknown
 * name.
 */
#include "forms/Resources.h"

#include "EmbeddedResources.h"

#include <stdexcept>
#include <string>

std::string_view FindResourceText(std::string_view name)
{
    for (const EmbeddedResource& resource : EmbeddedResources)
        if (resource.name == name)
            return resource.data;
    throw std::runtime_error("Resource " + std::string(name) + " not found");
}
