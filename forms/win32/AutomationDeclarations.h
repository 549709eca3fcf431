/*
 * Declares the COM contract through which an automation client reads and changes a text control.
 * The value provider deals with the text as one string, while the text provider hands out ranges
 * that the client then moves, compares and reads. Calls arrive through the vtable, so the order
 * and signatures of the virtual methods are binary layout, as are the enum values and interface
 * identifiers.
 */
#pragma once

// The parts of UI Automation's provider side that MinGW-w64 10's headers leave out: they stop
// at IRawElementProviderSimple, and uiautomationcoreapi.h does not compile as C++ (a parameter
// is named new). The values are those of the Windows SDK; they live in a namespace of their own
// so that a later MinGW-w64 that declares them too does not clash.

#include <windows.h>

// After windows.h, which they need.
#include <oleauto.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

namespace Automation
{

// WM_GETOBJECT carries this in its lParam, which is 64 bits wide in a 64-bit program: compare it
// as a LONG, so that only the low half counts.
constexpr LONG RootObjectId = -25;

constexpr CONTROLTYPEID EditControlType = 50004;
constexpr TEXTATTRIBUTEID IsReadOnlyAttribute = 40015;
constexpr EVENTID TextSelectionChangedEvent = 20014;
constexpr EVENTID TextChangedEvent = 20015;

// The literals do not fit a signed 32-bit integer, hence the casts; the results are negative,
// which is what FAILED tests for.
constexpr HRESULT ElementNotEnabled = static_cast<HRESULT>(0x80040200);
constexpr HRESULT ElementNotAvailable = static_cast<HRESULT>(0x80040201);
constexpr HRESULT InvalidOperation = static_cast<HRESULT>(0x80131509);

enum TextUnit
{
    TextUnit_Character = 0,
    TextUnit_Format = 1,
    TextUnit_Word = 2,
    TextUnit_Line = 3,
    TextUnit_Paragraph = 4,
    TextUnit_Page = 5,
    TextUnit_Document = 6,
};

// A range runs from its start up to but not including its end, so equal endpoints make an empty
// range, such as a caret.
enum TextPatternRangeEndpoint
{
    TextPatternRangeEndpoint_Start = 0,
    TextPatternRangeEndpoint_End = 1,
};

enum SupportedTextSelection
{
    SupportedTextSelection_None = 0,
    SupportedTextSelection_Single = 1,
    SupportedTextSelection_Multiple = 2,
};

// Passed by value to RangeFromPoint, so its size and the order of its fields are part of the call.
// The coordinates are the screen's, not the window's.
struct UiaPoint
{
    double x;
    double y;
};

struct IValueProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) = 0;
};

// IUnknown's three methods fill the first vtable slots and these follow in order; a method added,
// removed or moved would send a client's calls to the wrong one.
struct ITextRangeProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** clone) = 0;
    virtual HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* range, BOOL* same) = 0;
    // The sign of order is the answer: negative when this range's endpoint comes before the
    // target's, zero when they coincide, positive when it comes after.
    virtual HRESULT STDMETHODCALLTYPE CompareEndpoints(TextPatternRangeEndpoint endpoint,
                                                       ITextRangeProvider* target,
                                                       TextPatternRangeEndpoint targetEndpoint,
                                                       int* order) = 0;
    virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(TextUnit unit) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value,
                                                    BOOL backward, ITextRangeProvider** found) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                               ITextRangeProvider** found) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute,
                                                        VARIANT* value) = 0;
    // The array holds doubles, four to a rectangle: left, top, width and height. A range over two
    // lines of text gives eight.
    virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** rectangles) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** element) = 0;
    // A maxLength of -1 asks for the whole text. The caller frees the returned string.
    virtual HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* text) = 0;
    // The sign of count gives the direction, and moved reports the units actually covered: asked
    // for 5 with only 2 left, it is 2.
    virtual HRESULT STDMETHODCALLTYPE Move(TextUnit unit, int count, int* moved) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(TextPatternRangeEndpoint endpoint,
                                                         TextUnit unit, int count, int* moved) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    MoveEndpointByRange(TextPatternRangeEndpoint endpoint, ITextRangeProvider* target,
                        TextPatternRangeEndpoint targetEndpoint) = 0;
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** children) = 0;
};

struct ITextProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** ranges) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** ranges) = 0;
    virtual HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple* child,
                                                     ITextRangeProvider** range) = 0;
    virtual HRESULT STDMETHODCALLTYPE RangeFromPoint(UiaPoint point,
                                                     ITextRangeProvider** range) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider** range) = 0;
    virtual HRESULT STDMETHODCALLTYPE
    get_SupportedTextSelection(SupportedTextSelection* selection) = 0;
};

} // namespace Automation

// Ties each interface to its identifier for __uuidof. These stand outside the namespace because
// the macro specialises a global template, and after the interfaces because it names them.
__CRT_UUID_DECL(Automation::IValueProvider, 0xc7935180, 0x6fb3, 0x4201, 0xb1, 0x74, 0x7d, 0xf7,
                0x3a, 0xdb, 0xf6, 0x4a)
__CRT_UUID_DECL(Automation::ITextRangeProvider, 0x5347ad7b, 0xc355, 0x46f8, 0xaf, 0xf5, 0x90, 0x90,
                0x33, 0x58, 0x2f, 0x63)
__CRT_UUID_DECL(Automation::ITextProvider, 0x3589c92c, 0x63f3, 0x4367, 0x99, 0xbb, 0xad, 0xa6, 0x53,
                0xb7, 0x7c, 0xf2)
