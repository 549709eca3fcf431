// Windows that another program destroys, as `xdotool windowclose` does, and a message box that
// a screen reader has read: the form is then closed as by its close button, its boxes still
// answer, and destroying it later touches nothing already gone; the message box, closed either
// way, comes back for the next message, and every accessible object read from it still
// answers, as the accessibility bridge asks them again at each read.

#include "FormNative.h"
#include "Unit1.h"
#include "WindowDriver.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <new>
#include <string>
#include <vector>

// After GoogleTest's headers, which Xlib's macros (None, Bool) would break.
#include <gdk/gdkx.h>

namespace
{

void DestroyFromOutside(GtkWidget* window)
{
    const std::string command =
        "xdotool windowclose " +
        std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(window)));
    gint status = 0;
    ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, nullptr));
    ASSERT_EQ(status, 0);
}

GtkWidget* ShownMessageBox()
{
    GtkWidget* box = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next)
        if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data)))
            box = GTK_WIDGET(item->data);
    g_list_free(toplevels);
    return box;
}

// The accessible objects of a tree, each with a reference, as a screen reader's bridge keeps
// those it has handed out.
void ReadAccessibles(AtkObject* accessible, std::vector<AtkObject*>& read)
{
    read.push_back(ATK_OBJECT(g_object_ref(accessible)));
    for (int i = 0; i < atk_object_get_n_accessible_children(accessible); ++i)
    {
        AtkObject* child = atk_object_ref_accessible_child(accessible, i);
        ReadAccessibles(child, read);
        g_object_unref(child);
    }
}

// What is done with the message box once it is shown.
enum class BoxEnd
{
    AnsweredAfterReading,
    DestroyedFromOutside,
};

struct BoxVisit
{
    BoxEnd end;
    std::string text;
    std::vector<AtkObject*> read;
};

gboolean VisitMessageBox(gpointer data)
{
    auto& visit = *static_cast<BoxVisit*>(data);
    GtkWidget* box = ShownMessageBox();
    if (box == nullptr)
        return G_SOURCE_CONTINUE;
    gchar* text = nullptr;
    g_object_get(box, "text", &text, nullptr);
    visit.text = text;
    g_free(text);
    if (visit.end == BoxEnd::DestroyedFromOutside)
    {
        DestroyFromOutside(box);
        return G_SOURCE_REMOVE;
    }
    ReadAccessibles(gtk_widget_get_accessible(box), visit.read);
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    return G_SOURCE_REMOVE;
}

class OutsideDestruction : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!GDK_IS_X11_DISPLAY(gdk_display_get_default()))
            GTEST_SKIP() << "only X lets another program destroy a window";
        form = TForm::Create<TForm1>(nullptr);
        WindowDriver::Activate(*form);
    }

    // An edit of the upper box that fails for want of memory, which the program reports in
    // its message box.
    BoxVisit ShowMessage(BoxEnd end)
    {
        BoxVisit visit{end, "", {}};
        g_timeout_add(20, VisitMessageBox, &visit);
        form->Memo1->OnChange = [](TObject*) { throw std::bad_alloc(); };
        WindowDriver::Type(u"a");
        form->Memo1->OnChange = [this](TObject* sender) { form->Memo1Change(sender); };
        return visit;
    }

    std::unique_ptr<TForm1> form;
};

} // namespace

TEST_F(OutsideDestruction, ClosesTheFormWhoseBoxesAnswerUntilItIsDestroyed)
{
    DestroyFromOutside(GTK_WIDGET(form->NativeWindow().window));
    EXPECT_TRUE(WindowDriver::SettleUntil([this] { return !WindowDriver::IsShown(*form); }));
    EXPECT_EQ(WindowDriver::TakeToolkitComplaints(), "");

    form->Memo1->SetText(u"A");
    EXPECT_EQ(form->Memo2->Text(), u"\\x41");
    form.reset();
    WindowDriver::Settle();
    EXPECT_EQ(WindowDriver::TakeToolkitComplaints(), "");
}

TEST_F(OutsideDestruction, LeavesTheMessageBoxForTheNextMessageAndItsReadersAnswered)
{
    const BoxVisit destroyed = ShowMessage(BoxEnd::DestroyedFromOutside);
    EXPECT_EQ(destroyed.text, "Out of memory.");
    EXPECT_EQ(ShownMessageBox(), nullptr);
    EXPECT_TRUE(WindowDriver::IsShown(*form));
    EXPECT_EQ(WindowDriver::TakeToolkitComplaints(), "");

    const BoxVisit read = ShowMessage(BoxEnd::AnsweredAfterReading);
    EXPECT_EQ(read.text, "Out of memory.");
    EXPECT_EQ(ShownMessageBox(), nullptr);
    ASSERT_GT(read.read.size(), 1U);
    for (AtkObject* accessible : read.read)
    {
        AtkStateSet* states = atk_object_ref_state_set(accessible);
        EXPECT_NE(states, nullptr) << atk_role_get_name(atk_object_get_role(accessible));
        if (states != nullptr)
        {
            EXPECT_FALSE(atk_state_set_contains_state(states, ATK_STATE_DEFUNCT));
            EXPECT_FALSE(atk_state_set_contains_state(states, ATK_STATE_SHOWING));
            g_object_unref(states);
        }
        g_object_unref(accessible);
    }
    EXPECT_EQ(WindowDriver::TakeToolkitComplaints(), "");
}
