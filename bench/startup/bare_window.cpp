// The reference for start-up: a bare Qt Widgets window of the calculator's
// size holding as many plain controls of the same kinds, with plain text
// and the default font.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

namespace {

// What the calculator's window holds.
constexpr int kGroups = 7;
constexpr int kLineEdits = 24;
constexpr int kLabels = 28;
constexpr int kButtons = 27;
// Must not exceed kGroups: the text edits index the groups directly, one each.
constexpr int kTextEdits = 2;
constexpr int kMenuEntries = 13;

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* menu = window.menuBar()->addMenu("Menu");
    for (int i = 0; i < kMenuEntries; ++i) {
        menu->addAction(QString("Entry %1").arg(i));
    }
    window.statusBar()->addWidget(new QLabel("Ready"));
    auto* pages = new QTabWidget;
    // Created without a parent; addTab hands each page to the tab widget, which the window owns
    // once setCentralWidget takes it.
    QWidget* page[2] = {new QWidget, new QWidget};
    pages->addTab(page[0], "Page 1");
    pages->addTab(page[1], "Page 2");
    QGroupBox* groups[kGroups];
    for (int i = 0; i < kGroups; ++i) {
        // Even groups go on the first page and odd ones on the second, and each pair shares a
        // column: groups 4 and 5 both sit at x = 8 + 180 * 2 = 368, on different pages.
        groups[i] = new QGroupBox(QString("Group %1").arg(i), page[i % 2]);
        groups[i]->setGeometry(8 + 180 * (i / 2), 8, 170, 560);
    }
    // Controls are dealt round the groups in turn, with i / kGroups as the row. The last line
    // edit, 23, lands in group 2, row 3, at y = 20 + 40 * 3 = 140.
    for (int i = 0; i < kLineEdits; ++i) {
        (new QLineEdit(groups[i % kGroups]))->setGeometry(8, 20 + 40 * (i / kGroups), 121, 20);
    }
    for (int i = 0; i < kLabels; ++i) {
        (new QLabel(QString("Label %1").arg(i), groups[i % kGroups]))
            ->setGeometry(8, 200 + 20 * (i / kGroups), 150, 12);
    }
    // The last row starts at y = 390 and ends at 415, clear of the text edits at 440.
    for (int i = 0; i < kButtons; ++i) {
        (new QPushButton(QString("Button %1").arg(i), groups[i % kGroups]))
            ->setGeometry(8, 300 + 30 * (i / kGroups), 150, 25);
    }
    for (int i = 0; i < kTextEdits; ++i) {
        (new QPlainTextEdit(groups[i]))->setGeometry(8, 440, 150, 100);
    }
    window.setCentralWidget(pages);
    window.setFixedSize(1297, 641);
    window.show();
    return app.exec();
}
