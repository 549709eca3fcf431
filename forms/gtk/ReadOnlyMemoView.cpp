/*
 * Adapts ReadOnlyView to the MemoView interface, so that a memo can drive it like its other views.
 * Calls pass straight through to view_, while the adapter keeps a reference of its own to the
 * widget from construction to destruction. Word wrap and Tab settings are accepted and ignored.
 */
#include "MemoNative.h"
#include "ReadOnlyView.h"

namespace
{

// A wrapping read-only memo's view.
class ReadOnlyMemoView final : public MemoView
{
public:
    ReadOnlyMemoView()
        : widget_(GTK_WIDGET(g_object_ref_sink(ReadOnlyView::New()))),
          view_(ReadOnlyView::Of(widget_))
    {
    }
    ~ReadOnlyMemoView() override
    {
        // Destroying first takes the widget out of its parent; the reference taken in the
        // constructor is given up last.
        gtk_widget_destroy(widget_);
        g_object_unref(widget_);
    }
    ReadOnlyMemoView(const ReadOnlyMemoView&) = delete;
    ReadOnlyMemoView& operator=(const ReadOnlyMemoView&) = delete;

    GtkWidget* Widget() const override { return widget_; }
    std::u16string Text() const override { return view_.Text(); }
    void SetText(std::u16string text) override { view_.SetText(std::move(text)); }
    void Append(std::u16string_view text) override
    {
        // Rebuilds the whole text, then puts the caret at the end with nothing selected.
        view_.SetText(view_.Text() + std::u16string(text));
        view_.Select(view_.Text().size(), view_.Text().size());
    }
    int SelStart() const override { return static_cast<int>(view_.Selection().Start()); }
    int SelLength() const override
    {
        return static_cast<int>(view_.Selection().End() - view_.Selection().Start());
    }
    void SetSelection(int start, int length) override
    {
        view_.Select(static_cast<std::size_t>(start), static_cast<std::size_t>(start + length));
    }
    // The view is chosen only for a memo that wraps.
    void SetWordWrap(bool) override {}
    // Tab inserts nothing into a read-only box, so it always moves the focus.
    void SetWantTabs(bool) override {}
    void SetHideSelection(bool hideSelection) override { view_.SetHideSelection(hideSelection); }

private:
    // Declared before view_, whose initialiser reads it.
    GtkWidget* widget_;
    ReadOnlyView& view_;
};

} // namespace

std::unique_ptr<MemoView> NewReadOnlyView()
{
    return std::make_unique<ReadOnlyMemoView>();
}
