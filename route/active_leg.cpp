#include "route/active_leg.h"

namespace {
ActiveLeg leg;
}  // namespace

const ActiveLeg &CurrentActiveLeg() { return leg; }
void SetActiveLeg(const ActiveLeg &l) { leg = l; }
void ClearActiveLeg() { leg = ActiveLeg{}; }
