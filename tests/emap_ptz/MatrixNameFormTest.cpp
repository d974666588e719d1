/*
 * Tests turning typed text into a matrix patrol entry. Each case builds a form from strings and
 * either runs Check alone or passes the form to ApplyTo, which reports an error naming the refused
 * control or changes the camera's list. The fixture's two entries supply the taken numbers and the
 * valid indexes.
 */
#include "emap_ptz/MatrixNameForm.h"
#include "model/TermCamera.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

// The matrix patrol entry: checked fields, camera numbers unique in a list.

namespace {

class MatrixNameFormTest : public ::testing::Test {
protected:
    MatrixNameFormTest() { camera.m_arrMatrixPatrol = {{3, QStringLiteral("门口"), 5}, {8, QStringLiteral("大厅"), 10}}; }
    // The default name length of 2 is valid, so a case that omits it can fail only on its number
    // or interval.
    static MatrixNameForm Form(const char* number, const char* interval, int nameLength = 2)
    {
        MatrixNameForm form;
        form.strCamera = QString::fromLatin1(number);
        form.strInterval = QString::fromLatin1(interval);
        form.strName = QString(nameLength, QLatin1Char('x'));
        return form;
    }

    TempProgramFolder folder;
    CTermCamera camera;
};

// A new entry is appended unless its number is in the list; an edited entry
// may keep its number but not take another entry's.
TEST_F(MatrixNameFormTest, CameraNumbersStayUniqueInTheList)
{
    const struct {
        const char* number;
        // -1 asks for an append; any other value is the position of the entry being edited.
        int index;
        int errorControl; // 0: stored
        size_t size;
    } cases[] = {
        {"4", -1, 0, 3},
        {"3", -1, MatrixNameForm::kCameraEdit, 2},
        {"3", 0, 0, 2},
        {"8", 0, MatrixNameForm::kCameraEdit, 2},
        {"9", 1, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + "@" + std::to_string(c.index));
        // Each case gets its own copy of the list; otherwise the entry 4 appended by the first
        // case would upset the later sizes.
        CTermCamera edited;
        edited.m_arrMatrixPatrol = camera.m_arrMatrixPatrol;
        const auto error = Form(c.number, "7").ApplyTo(edited, c.index);
        // No error is mapped to 0, which relies on no control id being 0.
        EXPECT_EQ(error ? error->nControl : 0, c.errorControl);
        EXPECT_EQ(edited.m_arrMatrixPatrol.size(), c.size);
        if (!error) {
            // An appended entry is the last one: for number 4 the size is 3, so index 2 is read.
            const size_t at = c.index == -1 ? c.size - 1 : size_t(c.index);
            EXPECT_EQ(edited.m_arrMatrixPatrol[at].nCamera, QByteArray(c.number).toInt());
            EXPECT_EQ(edited.m_arrMatrixPatrol[at].nIntervalSecs, 7);
        } else {
            // For number 8 at index 0 the size stays 2 either way, so only this value shows that
            // the entry was not overwritten.
            EXPECT_EQ(edited.m_arrMatrixPatrol[0].nCamera, 3) << "nothing changed";
        }
    }
}

// The interval is 1-600 s, the name at most 255 characters, the number whole.
TEST_F(MatrixNameFormTest, FieldsAreCheckedFirst)
{
    // Rows sit on both sides of a limit, such as 600 and 601; an empty name passes, an empty
    // interval does not.
    const struct {
        const char *number, *interval;
        int nameLength, errorControl;
    } cases[] = {
        {"5", "1", 255, 0},
        {"5", "600", 0, 0},
        {"5", "0", 2, MatrixNameForm::kIntervalEdit},
        {"5", "601", 2, MatrixNameForm::kIntervalEdit},
        {"5", "", 2, MatrixNameForm::kIntervalEdit},
        {"5", "5", 256, MatrixNameForm::kNameEdit},
        {"", "5", 2, MatrixNameForm::kCameraEdit},
        {"5a", "5", 2, MatrixNameForm::kCameraEdit},
    };
    for (const auto& c : cases) {
        const auto error = Form(c.number, c.interval, c.nameLength).Check();
        EXPECT_EQ(error ? error->nControl : 0, c.errorControl) << c.number << "/" << c.interval << "/" << c.nameLength;
    }
    EXPECT_EQ(MatrixNameForm::FromCamera(&camera, 1).strCamera, QStringLiteral("8"));
    // With two entries, index 2 is the first one past the end.
    EXPECT_EQ(MatrixNameForm::FromCamera(&camera, 2).strInterval, QStringLiteral("5")) << "outside the list: first values";
}

} // namespace
