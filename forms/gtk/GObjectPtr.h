/*
 * Deleters that let std::unique_ptr release GLib objects by dropping one reference and GLib memory
 * by g_free, so each owner needs one.
 */
#pragma once

// Owners for GLib allocations and GObject references.

#include <glib-object.h>
#include <memory>

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter
{
    void operator()(gpointer memory) const { g_free(memory); }
};
template <class T> using GMemoryPtr = std::unique_ptr<T, GFreeDeleter>;
