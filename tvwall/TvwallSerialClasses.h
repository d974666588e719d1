#pragma once

#include "common/Object.h"
#include "tvwall/DeCoderGroup.h"
#include "tvwall/TermDecChan.h"
#include "tvwall/TermDecVOut.h"
#include "tvwall/TermDecoder.h"

// The serialisable classes of the TV wall, registered at start-up
// (StaticInit::RegisterSerialClasses). One line per class.
inline constexpr const CRuntimeClass* kTvwallSerialClasses[] = {
    RUNTIME_CLASS(CDeCoderGroup),
    RUNTIME_CLASS(CTermDecoder),
    RUNTIME_CLASS(CTermDecChan),
    RUNTIME_CLASS(CTermDecVOut),
};
