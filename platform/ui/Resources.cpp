/*
 * Keeps a process-wide list of registered resource modules and looks resources up in it by id.
 * Registration appends a module under a mutex, and each typed Find function passes its table's
 * member pointer to one shared search. The results point straight into the modules' own tables, so
 * nothing is copied and they remain usable after the lock is released.
 */
#include "platform/ui/Resources.h"

#include <mutex>
#include <strings.h>
#include <vector>

namespace {

struct ModuleList {
    std::mutex mutex;
    std::vector<const ResourceModule*> modules;
};

// Function-local so that generated files can register during static initialisation.
ModuleList& Modules()
{
    static ModuleList list;
    return list;
}

// Entry is deduced from the table member, so one search serves every kind of resource that has an
// id field.
template <class Entry>
const Entry* FindIn(std::span<const Entry> ResourceModule::*table, const ResourceId& id)
{
    ModuleList& list = Modules();
    std::lock_guard lock(list.mutex);
    // Walking backwards lets a later module override an earlier one's resource of the same id;
    // within one table the first match wins.
    for (auto module = list.modules.rbegin(); module != list.modules.rend(); ++module) {
        for (const Entry& entry : (*module)->*table) {
            if (entry.id == id)
                return &entry;
        }
    }
    return nullptr;
}

}  // namespace

bool operator==(const ResourceId& left, const ResourceId& right)
{
    // A number never equals a name, even a name made of digits.
    if (left.IsName() != right.IsName())
        return false;
    if (left.IsName())
        return strcasecmp(left.name, right.name) == 0;
    return left.number == right.number;
}

void RegisterResourceModule(const ResourceModule& module)
{
    // Strings go to the string table's own registry, outside the lock on this list.
    AfxRegisterStringTable(module.strings);
    ModuleList& list = Modules();
    std::lock_guard lock(list.mutex);
    list.modules.push_back(&module);
}

const DialogTemplate* FindDialogResource(ResourceId id)
{
    return FindIn(&ResourceModule::dialogs, id);
}

const MenuResource* FindMenuResource(ResourceId id)
{
    return FindIn(&ResourceModule::menus, id);
}

const AcceleratorTable* FindAcceleratorResource(ResourceId id)
{
    return FindIn(&ResourceModule::accelerators, id);
}

const FileResource* FindIconResource(ResourceId id)
{
    return FindIn(&ResourceModule::icons, id);
}

const FileResource* FindBitmapResource(ResourceId id)
{
    return FindIn(&ResourceModule::bitmaps, id);
}

const FileResource* FindCursorResource(ResourceId id)
{
    return FindIn(&ResourceModule::cursors, id);
}
