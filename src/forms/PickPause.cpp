#include "forms/PickPause.h"

#include "forms/Quorix.h"

#include <QTimer>

namespace quorix {

PickPause::PickPause(TQuorixForm& form) : FForm(form) {
    if (FForm.FPickPauses++ == 0) {
        FForm.FPickResume = FForm.PickTimer->isActive();
        FForm.PickTimer->stop();
    }
}

PickPause::~PickPause() {
    if (--FForm.FPickPauses == 0 && FForm.FPickResume)
        FForm.PickTimer->start();
}

} // namespace quorix
