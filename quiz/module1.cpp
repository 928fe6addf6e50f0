#include "module1.h"

#include "controls.h"
#include "conversions.h"
#include "form1.h"
#include "msgbox.h"
#include "seqinput.h"
#include "services.h"

#include <QMenu>

#include <cmath>

using namespace platform;

namespace Module1 {

QString QuestionBank[kBankRows][kBankColumns];
QString CorrectAnswer;
std::int16_t Answered = 0;
std::int16_t Score = 0;
std::int16_t QuestionIndex = 0;
std::int16_t FieldIndex = 0;

namespace {

const QString kQuestionFile = QStringLiteral("vopros");

// Six items of the file, one record, into one row of the bank.
void readRecord(SequentialFile &file, std::int16_t row)
{
    for (int column = 0; column < kBankColumns; ++column)
        QuestionBank[row][column] = file.readItem();
}

// A row from 0 to 24 from the next random number. Kept in range whatever
// the generator gives, so the bank is never indexed outside its rows.
std::int16_t drawRow()
{
    const double scaled = std::floor(services().random->next() * kDrawnRows);
    if (!(scaled >= 0.0))  // negative, or not a number at all
        return 0;
    if (scaled >= kDrawnRows - 1)
        return kDrawnRows - 1;
    return static_cast<std::int16_t>(scaled);
}

bool isRowAvailable(int row)
{
    return !QuestionBank[row][0].isEmpty();
}

// When fewer than 25 of the file's records hold a question, a game can run
// out of rows below the maximum; drawing on would never end.
bool anyRowAvailable()
{
    for (int row = 0; row < kDrawnRows; ++row) {
        if (isRowAvailable(row))
            return true;
    }
    return false;
}

}  // namespace

QString ScoreText(std::int16_t points)
{
    return numberText(points) + QStringLiteral(" Баллов");
}

void LoadQuestions()
{
    {
        SequentialFile file(kQuestionFile);
        for (QuestionIndex = 0; QuestionIndex < kRecordsRead; ++QuestionIndex)
            readRecord(file, QuestionIndex);
        file.close();
    }
    Score = 0;
    Form1::instance().Label4->setCaption(ScoreText(Score));
    NextQuestion();
}

void NextQuestion()
{
    Form1 &form = Form1::instance();

    services().random->randomize();
    for (;;) {
        QuestionIndex = drawRow();
        if (Score >= kMaximumScore) {
            MsgBox(QStringLiteral("Вы гений!!! Ответили на максимальное количество вопросов."),
                   MsgStyle::OkOnly);
            EndGame();
            return;
        }
        if (isRowAvailable(QuestionIndex))
            break;
        if (!anyRowAvailable()) {
            MsgBox(QStringLiteral("Вопросы закончились. Игра окончена."), MsgStyle::InformationOk);
            EndGame();
            return;
        }
    }

    const QString *row = QuestionBank[QuestionIndex];
    form.Label1->setCaption(row[0]);
    for (std::int16_t index = 1; index <= 4; ++index)
        form.Command1(index)->setCaption(row[index]);
    CorrectAnswer = row[5];
    for (FieldIndex = 0; FieldIndex < kBankColumns; ++FieldIndex)
        QuestionBank[QuestionIndex][FieldIndex].clear();
}

void EndGame()
{
    Form1 &form = Form1::instance();

    form.Command3->setEnabled(false);
    form.Label6->setCaption(QString());
    form.Label2->setCaption(QStringLiteral("Начни снова"));
    form.mnuTest->setEnabled(true);
    for (QuestionIndex = 1; QuestionIndex <= 4; ++QuestionIndex)
        form.Command1(QuestionIndex)->setVisible(false);
    form.Command2->setVisible(false);
    form.Label1->setVisible(false);
}

}  // namespace Module1
