/*
 * Builds a QMessageBox from a question request, adding a labelled combo box if the request has
 * choices, and returns the indexes of the pressed button and the selected choice. The buttons are
 * kept in the request's order, so a position in that list serves as default, escape and answer
 * index alike. The combo box is worked into the message box's own grid before the box runs.
 */
#include "backends/qt/qt_question_box.h"

#include <vector>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace platform::qt {

QtQuestionBoxes::QtQuestionBoxes(OwnerWidget ownerWidget) : ownerWidget_(std::move(ownerWidget)) {}

QtQuestionBoxes::~QtQuestionBoxes() = default;

namespace {

QMessageBox::Icon boxIcon(QuestionIcon icon) {
  switch (icon) {
    case QuestionIcon::Information:
      return QMessageBox::Information;
    case QuestionIcon::Warning:
      return QMessageBox::Warning;
    case QuestionIcon::Question:
      break;
  }
  // Question comes after the switch, so a value outside the enum gets that icon as well.
  return QMessageBox::Question;
}

}  // namespace

QuestionAnswer QtQuestionBoxes::ask(const QuestionRequest& request) {
  QWidget* parent = ownerWidget_ ? ownerWidget_(request.owner) : nullptr;
  QMessageBox box(boxIcon(request.icon), QString::fromUtf8(request.caption), QString::fromUtf8(request.text),
                  QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);
  std::vector<QPushButton*> buttons;
  for (const std::string& text : request.buttons)
    buttons.push_back(box.addButton(QString::fromUtf8(text), QMessageBox::AcceptRole));
  if (!buttons.empty()) box.setDefaultButton(buttons.front());
  // An index outside the list, such as -1, sets no escape button.
  if (request.escapeButton >= 0 && request.escapeButton < static_cast<int>(buttons.size()))
    box.setEscapeButton(buttons[static_cast<size_t>(request.escapeButton)]);

  QComboBox* choices = nullptr;
  if (!request.choices.empty()) {
    choices = new QComboBox(&box);  // owned by the box
    for (const std::string& text : request.choices) choices->addItem(QString::fromUtf8(text));
    // Selected only after the items are in, as an index into an empty combo box selects nothing.
    choices->setCurrentIndex(request.choice);
    // QMessageBox lays out a grid: the icon in column 0, the text in the
    // last column, the buttons across the last row. The choice goes under
    // the text and the buttons after it, where the eye ends.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
      auto* label = new QLabel(QString::fromUtf8(request.choiceLabel), &box);
      auto* buttonRow = box.findChild<QDialogButtonBox*>();
      // This takes the button row out of the layout only; it stays a child of the box and is added
      // again below.
      if (buttonRow) grid->removeWidget(buttonRow);
      // The grid does not shrink when the buttons leave. With a rowCount of 3 the label goes to
      // row 3, the combo box to row 4 and the buttons to row 5, across all columns.
      const int row = grid->rowCount();
      const int column = grid->columnCount() - 1;
      grid->addWidget(label, row, column, 1, 1);
      grid->addWidget(choices, row + 1, column, 1, 1, Qt::AlignLeft);
      if (buttonRow) grid->addWidget(buttonRow, row + 2, 0, 1, grid->columnCount());
    }
  }
  // Guards against an owner destroyed while the box is open.
  const QPointer<QWidget> owner = parent;
  box.exec();
  if (owner && owner->window()->isVisible()) {
    owner->window()->activateWindow();
    owner->window()->raise();
  }
  QuestionAnswer answer;
  // Read while the box, which owns the combo box, still exists; without choices the request's
  // value is passed back unchanged.
  answer.choice = choices ? choices->currentIndex() : request.choice;
  // If none of the added buttons was clicked, answer.button keeps its initial value.
  for (size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) answer.button = static_cast<int>(i);
  return answer;
}

}  // namespace platform::qt
