/*
 * Adapts a TextView to the MemoView interface, so that a TMemo can use it as its native control.
 * The object keeps the GTK widget alive and passes calls on to the view inside it, turning the
 * memo's start and length into the anchor and caret the view works with.
 */
#include "MemoNative.h"
#include "TextView.h"

namespace
{

// A memo's view.
class TextMemoView final : public MemoView
{
public:
    TextMemoView(TMemo& owner, bool editable)
        : widget_(GTK_WIDGET(g_object_ref_sink(TextView::New()))), view_(TextView::Of(widget_))
    {
        view_.SetOwner(owner);
        if (editable)
            view_.SetEditable();
    }
    ~TextMemoView() override
    {
        // Detached first, before destruction can run handlers; the reference goes last because
        // view_ lives inside the widget.
        view_.Detach();
        gtk_widget_destroy(widget_);
        g_object_unref(widget_);
    }
    TextMemoView(const TextMemoView&) = delete;
    TextMemoView& operator=(const TextMemoView&) = delete;

    GtkWidget* Widget() const override { return widget_; }
    const std::u16string& Text() const override { return view_.Text(); }
    void SetText(std::u16string text) override { view_.SetText(std::move(text)); }
    void SetText(const TextSource& text) override { view_.SetText(text); }
    void Append(std::u16string_view text) override
    {
        view_.SetText(view_.Text() + std::u16string(text));
        // Puts an empty selection at the end, which also scrolls there.
        view_.Select(view_.Text().size(), view_.Text().size());
    }
    int SelStart() const override { return static_cast<int>(view_.Selection().Start()); }
    int SelLength() const override
    {
        return static_cast<int>(view_.Selection().End() - view_.Selection().Start());
    }
    void SetSelection(int start, int length) override
    {
        // Start 3 and length 4 give anchor 3 and caret 7.
        view_.Select(static_cast<std::size_t>(start), static_cast<std::size_t>(start + length));
    }
    void SetWordWrap(bool wordWrap) override { view_.SetWordWrap(wordWrap); }
    void SetWantTabs(bool wantTabs) override { view_.SetWantTabs(wantTabs); }
    void SetHideSelection(bool hideSelection) override { view_.SetHideSelection(hideSelection); }

private:
    GtkWidget* widget_;
    TextView& view_;
};

} // namespace

std::unique_ptr<MemoView> NewTextView(TMemo& owner, bool editable)
{
    return std::make_unique<TextMemoView>(owner, editable);
}
