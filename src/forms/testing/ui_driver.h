// Drives the real windows the way a user does, for behaviour tests that run
// on every backend. One implementation per backend; everything else a test
// needs goes through the form library itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TControl;
class TForm;
class TProgressBar;

enum class TKey { Enter, Escape, Tab, Space, Down };

// How to answer the next file dialog that opens.
struct TFileDialogAnswer {
    bool Confirm = true;   // false: press Cancel at once
    std::string FileName;  // typed into the name box (full path or name), then confirmed
    bool ReplaceExisting = true;  // the answer to a question about replacing a file
};

// What a file dialog showed while it was open.
struct TSeenFileDialog {
    bool Save = false;
    std::string Title;        // as the dialog shows it
    std::string Directory;    // the folder it opened in, absolute
    std::string NameBox;      // the text in its name box when it opened
    std::string FilterShown;  // the filter entry selected when it opened
    std::vector<std::string> FilterEntries;  // descriptions, in order
    bool Modal = false;
    // Messages the dialog put up over itself (a refused name, a question
    // about replacing a file); each is answered as TFileDialogAnswer says.
    std::vector<std::string> Complaints;
    bool CancelledAfterComplaint = false;  // it stayed open; the driver cancelled it
};

struct TSeenMessageBox {
    std::string Caption;
    std::string Text;
    bool ErrorIcon = false;
    std::vector<std::string> Buttons;
    bool OtherWindowsDisabled = false;  // no other window of the program took input
};

// What a window's frame offers the user.
struct TSeenFrame {
    bool Resizable = false;
    bool MinimizeButton = false;
    bool MaximizeButton = false;
    bool CloseButton = false;
    bool HorizontalScrollBar = false;  // visible now
    bool VerticalScrollBar = false;
};

// Every action returns after the platform has handled what it caused, as a
// user waits for the screen to settle.
class TUiDriver {
public:
    virtual ~TUiDriver() = default;

    // A real left-button click at the middle of the control.
    virtual void Click(TControl& control) = 0;
    // Focuses the control and types the text key by key.
    virtual void TypeText(TControl& control, const std::string& text) = 0;
    virtual void PressKey(TControl& control, TKey key) = 0;
    // Closes the window as its close button does.
    virtual void CloseByUser(TForm& form) = 0;
    // Moves and resizes the window as the user does by dragging its frame;
    // the size is the client area's.
    virtual void MoveAndResize(TForm& form, int left, int top, int clientWidth,
                               int clientHeight) = 0;

    // Queues the answer for the next file dialog. A dialog that opens with
    // no answer queued is cancelled and recorded with Confirm false.
    virtual void QueueFileDialogAnswer(const TFileDialogAnswer& answer) = 0;
    // The dialogs seen since the last call.
    virtual std::vector<TSeenFileDialog> TakeFileDialogs() = 0;
    // Every error box is read and dismissed with OK as soon as it opens;
    // this returns those seen since the last call.
    virtual std::vector<TSeenMessageBox> TakeMessageBoxes() = 0;

    virtual TSeenFrame Frame(TForm& form) = 0;
    // The window the platform shows in front of the program's others.
    virtual TForm* FrontForm() = 0;
    // The caption fits the control's box in the font the control uses.
    virtual bool CaptionFits(TControl& control) = 0;
    virtual std::string FontFamily(TControl& control) = 0;

    // Starts recording every position the bar is drawn with.
    virtual void RecordPaints(TProgressBar& bar) = 0;
    virtual std::vector<int> PaintedPositions() = 0;

    // Switches the process's regional settings (a locale name such as
    // "de_DE" or "en_US") and announces the change as the system does.
    virtual void ChangeLocale(const std::string& localeName) = 0;

    // Lets the platform handle what is waiting (pending paints, posted events).
    virtual void ProcessEvents() = 0;
};

// Call before Application->Initialize(): chooses a display that needs no
// screen where the platform has one.
void PrepareTestPlatform();
std::unique_ptr<TUiDriver> NewUiDriver();
