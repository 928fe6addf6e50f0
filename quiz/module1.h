#pragma once
// Module1: the question engine. It holds the question bank and the score for
// the whole run, reads the question file "vopros" into the bank, draws the
// questions of a game without showing one twice, and puts the main window
// back into its idle state when a game ends. Its procedures work on the
// controls of Form1's one instance directly.

#include <QString>

#include <cstdint>

namespace Module1 {

inline constexpr int kBankRows = 27;     // rows 0 to 26
inline constexpr int kBankColumns = 6;   // question, answers 1 to 4, right answer
inline constexpr int kRecordsRead = 26;  // rows 0 to 25 come from the file
inline constexpr int kDrawnRows = 25;    // only rows 0 to 24 are ever drawn
inline constexpr std::int16_t kPointsPerAnswer = 5;
inline constexpr std::int16_t kMaximumScore = 125;  // 25 rows at 5 points

// Module data. A row whose question text (column 0) is empty is used.
extern QString QuestionBank[kBankRows][kBankColumns];
extern QString CorrectAnswer;     // column 5 of the row on show
extern std::int16_t Answered;     // 1 once the question on show has scored
extern std::int16_t Score;        // points of the game
extern std::int16_t QuestionIndex;
extern std::int16_t FieldIndex;

// Reads the first 26 records of "vopros" into rows 0 to 25, sets the score
// to 0, writes its text to the score label and draws a question.
void LoadQuestions();

// Draws a row not yet shown and puts it on the window; at the maximum score
// it announces the maximum and ends the game instead.
void NextQuestion();

// Returns the window to its idle state; the score stays on the score label.
void EndGame();

// The score label's text: " 5 Баллов".
QString ScoreText(std::int16_t points);

}  // namespace Module1
