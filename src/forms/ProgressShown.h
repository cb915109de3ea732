#pragma once
// The progress dialog for one piece of long work: shown with the bar at 0 and painted at
// once, moved as the work goes on, hidden when the work ends in any way. While it is shown
// the windows keep painting (pending paint and timer events run every 50 ms or so), but no
// user input reaches the program, so nothing else can start meanwhile.
#include <QElapsedTimer>

#include <cstdint>

namespace quorix {

class TProcessBarForm;

class ProgressShown {
public:
    explicit ProgressShown(TProcessBarForm& form);
    ~ProgressShown();
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

    // The count that fills the bar. The bar takes 0 to 65,535; a larger count is scaled.
    void SetMax(std::int64_t max);
    void SetPos(std::int64_t pos);
    // Hides the dialog now (the destructor then does nothing more).
    void Hide();

private:
    void KeepPainting(bool now);

    TProcessBarForm& FForm;
    std::int64_t FMax = -1;
    std::int64_t FDivisor = 1;
    QElapsedTimer FSincePaint;
    bool FShown = false;
};

} // namespace quorix
