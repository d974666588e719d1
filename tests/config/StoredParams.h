#pragma once

#include "model/SysParam.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The system parameters as sysparam.dat gives them back after a save.
inline std::unique_ptr<CSysParam> ReadBack(CSysParam& params)
{
    QTemporaryDir folder;
    auto back = std::make_unique<CSysParam>();
    EXPECT_TRUE(params.Save(folder.filePath("sysparam.dat")));
    back->Load(folder.filePath("sysparam.dat"));
    return back;
}
