// The boxes' menus in the user's language, run in Chinese: the lower box's items carry the
// platform's own words, the ones the upper box, the platform's stock box, shows for the same
// commands.

#include "Unit1.h"
#include "WindowDriver.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{

using Menu = std::vector<WindowDriver::MenuItemSeen>;

class MenuLanguage : public testing::Test
{
protected:
    void SetUp() override
    {
        form = TForm::Create<TForm1>(nullptr);
        WindowDriver::Activate(*form);
    }

    static Menu OpenMenu(Key key, Modifiers modifiers = {})
    {
        Menu items;
        WindowDriver::CloseNextMenu(items);
        WindowDriver::PressKey(key, modifiers);
        EXPECT_TRUE(WindowDriver::SettleUntil([&] { return !items.empty(); }));
        return items;
    }

    std::unique_ptr<TForm1> form;
};

std::vector<std::string> Labels(const Menu& menu)
{
    std::vector<std::string> labels;
    for (const auto& item : menu)
        labels.push_back(item.label);
    return labels;
}

std::vector<std::string> EnabledLabels(const Menu& menu)
{
    std::vector<std::string> labels;
    for (const auto& item : menu)
        if (item.enabled)
            labels.push_back(item.label);
    return labels;
}

// Holds a CJK ideograph, U+4E00 to U+9FFF: E4 B8 80 to E9 BF BF in UTF-8.
bool SpeaksChinese(const std::string& label)
{
    for (std::size_t i = 0; i + 1 < label.size(); ++i)
    {
        const auto lead = static_cast<unsigned char>(label[i]);
        const auto next = static_cast<unsigned char>(label[i + 1]);
        if ((lead == 0xE4 && next >= 0xB8) || (lead >= 0xE5 && lead <= 0xE9))
            return true;
    }
    return false;
}

TEST_F(MenuLanguage, TheLowerBoxSaysCopyAndSelectAllInTheUpperBoxsWords)
{
    const std::vector<std::string> upper = Labels(OpenMenu(Key::F10, {.shift = true}));
    WindowDriver::PressKey(Key::Tab);
    // Part of the text selected: the edit control offers Select All only while something is
    // left out.
    WindowDriver::PressKey(Key::Home, {.control = true});
    WindowDriver::PressKey(Key::Right, {.shift = true});
    const Menu lower = OpenMenu(Key::Menu);

    const std::vector<std::string> enabled = EnabledLabels(lower);
    ASSERT_EQ(enabled.size(), 2u) << testing::PrintToString(Labels(lower));
    const std::string& copy = enabled[0];
    const std::string& selectAll = enabled[1];
    EXPECT_TRUE(SpeaksChinese(copy)) << copy;
    EXPECT_TRUE(SpeaksChinese(selectAll)) << selectAll;

    // Every stock box of both platforms lists Cut, Copy, Paste, Delete and Select All in this
    // order, whatever the words: the lower box's Copy is the upper box's Copy only if the
    // upper box's Select All comes three items after it.
    const auto copyInUpper = std::find(upper.begin(), upper.end(), copy);
    ASSERT_NE(copyInUpper, upper.end()) << copy << " not in " << testing::PrintToString(upper);
    ASSERT_LT(copyInUpper - upper.begin() + 3, static_cast<std::ptrdiff_t>(upper.size()));
    EXPECT_EQ(copyInUpper[3], selectAll);
    for (const std::string& label : Labels(lower))
        EXPECT_NE(std::find(upper.begin(), upper.end(), label), upper.end())
            << label << " not in " << testing::PrintToString(upper);
}

TEST_F(MenuLanguage, EveryItemOfTheUpperBoxsMenuIsInTheUsersLanguage)
{
    for (const std::string& label : Labels(OpenMenu(Key::F10, {.shift = true})))
        EXPECT_TRUE(SpeaksChinese(label)) << label;
}

} // namespace
