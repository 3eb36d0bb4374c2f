// Answers the modal windows that open while a behaviour test drives the
// program: each file dialog as queued, each error box with OK. It looks on
// a thread timer, which every modal loop of the system dispatches too.
#pragma once

#include <windows.h>

#include <deque>
#include <map>
#include <vector>

#include "testing/ui_driver.h"

class ModalAnswerer {
public:
    ModalAnswerer();
    ~ModalAnswerer();
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    void Queue(const TFileDialogAnswer& answer) { answers_.push_back(answer); }
    std::vector<TSeenFileDialog> TakeFileDialogs();
    std::vector<TSeenMessageBox> TakeMessageBoxes();

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void Look();
    void Answer(HWND window);
    void AnswerFileDialog(HWND dialog);
    void AnswerComplaint(HWND box, std::size_t dialog);
    void AnswerErrorBox(HWND box);

    struct Handled {
        bool fileDialog = false;
        std::size_t seen = 0;  // index into dialogs_ for a file dialog
        TFileDialogAnswer answer;
    };

    UINT_PTR timer_ = 0;
    bool looking_ = false;
    std::deque<TFileDialogAnswer> answers_;
    std::map<HWND, Handled> handled_;
    std::vector<TSeenFileDialog> dialogs_;
    std::vector<TSeenMessageBox> boxes_;
};
