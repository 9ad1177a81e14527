// A window layer for the rules' tests: records what the program shows and answers its questions.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/app_state.h"

// Stands in for the program's windows so that tests run without any. Calls that show something are
// stored in the public fields or counted, several others do nothing, and questions are answered
// from a queue that the test fills beforehand. Esc is simulated by the number of a message pump.
class RecordingView : public AppView {
  public:
    void AddStatusLine(std::string_view line) override { status.emplace_back(line); }
    void ShowMessage(std::string_view text, MessageIcon) override { boxes.emplace_back(text); }
    bool AskYesNo(std::string_view text) override {
        questions.emplace_back(text);
        // An empty queue means yes, so a test that expects a no has to queue it.
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Beep(BeepSound) override { ++beeps; }
    void SetCaption(std::string_view caption) override { captions.emplace_back(caption); }
    void ClearStatusPanels() override {}
    void SetPanelText(StatusPanel panel, std::string_view text) override {
        // Only the time panel is kept; texts for other panels are dropped.
        if (panel == StatusPanel::kTime) lastTime = text;
    }
    void SetProgress(int permille) override { lastPermille = permille; }
    void DrawFrame(const ProgressRecord&) override { ++framesDrawn; }
    void RefreshViewFrame() override {}
    // The count runs over the whole life of the view, not per callback, and starts at 1. The
    // default of -1 is never reached, so Esc does not arrive unless a test asks for it.
    bool PumpMessages() override { return ++pumps == escAtPump; }
    void ShowConvertingPage(bool converting) override {
        // Leaving the converting page empties the status list, so lines have to be checked before
        // that.
        if (!converting) status.clear();
    }
    void ShowConvertingItem(int) override {}
    void EnableMainDialog(bool) override {}
    void FocusDestination() override { ++destinationFocused; }
    void ShowTextFile(const std::string& path) override { textFilesShown.push_back(path); }

    std::vector<std::string> status;
    std::vector<std::string> boxes;
    std::vector<std::string> questions;
    std::vector<std::string> captions;
    std::vector<std::string> textFilesShown;
    std::deque<bool> answers;
    std::string lastTime;
    int lastPermille = -1;
    int beeps = 0;
    int framesDrawn = 0;
    int pumps = 0;
    int escAtPump = -1;  // Esc arrives in this pump
    int destinationFocused = 0;
};
