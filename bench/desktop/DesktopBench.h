#pragma once
// Every figure of Morrowpad and the peer side by side, measured one program after the other
// under the X server and session bus the caller set up; an older build of Morrowpad is started
// beside today's where one is given. The figures of each step are made in a file of their own
// (StartUpFigures.cpp, ListFigures.cpp, CopyFigures.cpp, FillFigures.cpp, LargeTextFigures.cpp;
// paste and idle with the common parts in DesktopBench.cpp).
#include <optional>
#include <string>
#include <vector>

#include "ClipboardOwner.h"
#include "Copies.h"
#include "FrameWatch.h"
#include "Keyboard.h"
#include "MorrowpadRun.h"
#include "PeerRun.h"
#include "Plan.h"
#include "Pointer.h"
#include "ResultsFile.h"
#include "Scenarios.h"
#include "TempDir.h"

namespace bench {

class DesktopBench {
public:
    // baselineProgram: an older build's program to start beside today's; empty: none.
    DesktopBench(Plan plan, std::string baselineProgram);

    std::vector<Figure> run();
    // The highest 1 minute load average seen at the start of a step and at the end: a run on a
    // busy machine says so even where the load fell by its end.
    double highestLoad() const { return highestLoad_; }

    // A step of the run: its name (for --only), what the progress line calls it, its figures.
    struct Step {
        const char* name;
        const char* title;
        void (DesktopBench::*take)();
    };
    static const std::vector<Step>& steps();

private:
    // What the start-ups of one program with one history gave.
    struct Starts {
        std::vector<double> frame, ready, whole, resident, peak, outsideGl;
        std::vector<PeerStartTimes> peerParts;
        std::string problem;
        std::string wholeNote; // why some starts gave no moment of the whole list

        void addMemory(pid_t pid);
    };

    // Today's build, the older one and the peer, each with an empty and a 10,000-record history.
    struct StartUps {
        Starts morrowpad[2], baseline[2], peer[2];
        bool withBaseline = false;
    };

    void startUp();
    Starts morrowpadStarts(int records, const std::string& program);
    Starts peerStarts(int records);
    void startUpTimes(const StartUps& starts);
    void startUpMemory(const StartUps& starts);
    void hotkeys();
    void memoryOverShows();
    void redraw();
    void copies();
    void copyToDisk(int records);
    void growth();
    void memoryOverCopies();
    void fillAfterStart();
    void largeCopy();
    void largeHistoryStart();
    void paste();
    void idle();

    // A fresh Morrowpad with every entry of its list made, its list hidden unless asked
    // otherwise; null (and a note kept) when it did not start. A program that failed to start is
    // not tried again with as many records or more: each try would wait out the whole time-out.
    std::unique_ptr<MorrowpadRun> startMorrowpad(const MorrowpadStart& start, bool hide = true);
    bool morrowpadFailedWith(int records) const { return morrowpadFailedAt_ && records >= *morrowpadFailedAt_; }
    // A fresh peer with its history; with its list shown once through its shortcut (so that its
    // window is known and drawn once, as Morrowpad's is at its start) when shown.
    std::unique_ptr<PeerRun> startPeer(int records, bool shown = false);
    Figure& add(Figure figure);

    Plan plan_;
    std::string baselineProgram_;
    FrameWatch frames_;
    Keyboard keyboard_;
    Pointer pointer_;
    ClipboardOwner owner_;
    CopyTexts texts_;
    PeerHistories peerHistories_;
    testsupport::TempDir files_;
    std::vector<Figure> figures_;
    double highestLoad_ = 0;
    std::string morrowpadProblem_;
    std::optional<int> morrowpadFailedAt_;
    std::string peerProblem_;
    std::optional<int> peerFailedAt_;
};

// "empty history", "1,000 records"
std::string recordsName(int records);

} // namespace bench
