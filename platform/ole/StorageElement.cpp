/*
 * Holds the rules for element names and the copying and matching of elements in the tree.
 * CompareStorageNames settles order and equality at once: through StorageNameLess it decides which
 * names a storage's map takes for the same child, and through GoesBy which damaged elements a name
 * refers to. A change to it therefore changes lookup as well as sorting.
 */
#include "platform/ole/StorageElement.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <locale.h>

namespace {

// The directory's order upper-cases with the Unicode simple mapping; glibc's UTF-8 locale has it.
locale_t UnicodeLocale()
{
    // Made once, on first use, and never freed. It is null on a system without C.UTF-8, and
    // UpperCase then maps ASCII letters only.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

char16_t UpperCase(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
    const locale_t locale = UnicodeLocale();
    // Half of a surrogate pair is no character by itself, so it stays as it is.
    if (locale == static_cast<locale_t>(nullptr) || (c >= 0xD800 && c <= 0xDFFF))
        return c;
    const wint_t upper = towupper_l(static_cast<wint_t>(c), locale);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

}  // namespace

int CompareStorageNames(std::u16string_view a, std::u16string_view b)
{
    // Length decides before any letter does: "Zoo" comes before "Abcd" as 3 < 4, while "abc" and
    // "ABC" compare equal.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char16_t ua = UpperCase(a[i]);
        const char16_t ub = UpperCase(b[i]);
        if (ua != ub)
            return ua < ub ? -1 : 1;
    }
    return 0;
}

bool IsValidStorageName(std::u16string_view name)
{
    constexpr std::size_t maxLength = 31;
    if (name.empty() || name.size() > maxLength)
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char16_t c) { return c == u'/' || c == u'\\' || c == u':' || c == u'!'; });
}

bool IsOpenableStorageName(std::u16string_view name)
{
    return std::none_of(name.begin(), name.end(), [](char16_t c) { return c == u'\0' || c == u'/'; });
}

std::shared_ptr<StorageElement> StorageElement::Clone() const
{
    auto copy = std::make_shared<StorageElement>();
    copy->name = name;
    copy->type = type;
    copy->clsid = clsid;
    copy->stateBits = stateBits;
    copy->ctime = ctime;
    copy->mtime = mtime;
    copy->data = data;
    // Copying the pointers alone would leave both trees sharing their children. The recursion goes
    // as deep as the storages nest.
    for (const auto& [key, child] : children)
        copy->children.emplace(key, child->Clone());
    for (const auto& element : damaged)
        copy->damaged.push_back(element->Clone());
    return copy;
}

namespace {

bool GoesBy(const StorageElement& element, std::u16string_view name)
{
    // Building the view from c_str() ends it at the first NUL, so a name of "ab", NUL, "c" goes by
    // "ab" and has length 2 in the comparison.
    const std::u16string_view upToNul(element.name.c_str());
    return CompareStorageNames(upToNul, name) == 0;
}

}  // namespace

bool StorageElement::HoldsDamaged(std::u16string_view name) const
{
    return std::any_of(damaged.begin(), damaged.end(), [name](const auto& element) { return GoesBy(*element, name); });
}

void StorageElement::DropDamaged(std::u16string_view name)
{
    // Several elements can go by one name, such as siblings differing only in case, and all of
    // them are removed.
    std::erase_if(damaged, [name](const auto& element) { return GoesBy(*element, name); });
}
