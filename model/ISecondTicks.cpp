/*
 * Starts a new generation when a ticked object comes or goes, and wakes the walk only when the
 * flag turns from false to true.
 */
#include "model/ISecondTicks.h"

#include "model/SecondWork.h"

ISecondTicks::ISecondTicks() { SecondWork::NextGeneration(); }

ISecondTicks::~ISecondTicks() { SecondWork::NextGeneration(); }

void ISecondTicks::WantSeconds() {
    if (!m_wantsSeconds.exchange(true, std::memory_order_acq_rel))
        SecondWork::Wake();
}
