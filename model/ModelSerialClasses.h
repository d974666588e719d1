#pragma once

#include "common/Object.h"
#include "model/RecGroup.h"
#include "model/SysParam.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"
#include "model/UserData.h"
#include "model/UserGroup.h"
#include "model/VexoAudioBroadcast.h"
#include "model/VexoLoopGroup.h"
#include "model/VexoLoopPage.h"
#include "model/VexoPage.h"
#include "model/VexoPageGroup.h"

// The serialisable classes of the model, registered at start-up
// (StaticInit::RegisterSerialClasses). One line per class.
inline constexpr const CRuntimeClass* kModelSerialClasses[] = {
    RUNTIME_CLASS(CSysParam),
    RUNTIME_CLASS(CRecGroup),
    RUNTIME_CLASS(CTermData),
    RUNTIME_CLASS(CTermServer),
    RUNTIME_CLASS(CTermCamera),
    RUNTIME_CLASS(CUserData),
    RUNTIME_CLASS(CUserGroup),
    RUNTIME_CLASS(CVexoAudioBroadcast),
    RUNTIME_CLASS(CVexoLoopGroup),
    RUNTIME_CLASS(CVexoLoopPage),
    RUNTIME_CLASS(CVexoPage),
    RUNTIME_CLASS(CVexoPageGroup),
};
