// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/QtMainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMargins>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <vector>

#include "CommandCue.h"
#include "TitleBar.h"
#include "WidestPanelText.h"
#include "notation/notation.h"
#include "terminal/MenuTree.h"
#include "terminal/Texts.h"
#include "widgets/LineLook.h"
#include "widgets/OutputLine.h"
#include "widgets/ResponseLine.h"
#include "widgets/ToolTipMenuItem.h"
#include "window/SaveBytes.h"

namespace window {
namespace {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Positions are laid out in twips (1/1440 inch), scaled to the screen and to
// the user's interface font so that captions fit wherever the window runs.
constexpr int kClientWidth = 8205;
constexpr int kControlsHeight = 900;  // the status bar is docked below
constexpr int kStatusHeight = 255;
constexpr int kPanelWidths[terminal::kStatusPanelCount] = {1200, 720, 1280, 700};
constexpr double kDesignFontHeight = 13.0;  // pixel height of the font the twips were laid out for

// Whether Qt draws the window's frame itself, as its Wayland client does
// where the compositor leaves decorations to the program (weston, GNOME):
// with minimize and maximize buttons whatever the window's flags say. A
// compositor that decorates windows itself, and X11's window managers, give
// the window no frame of Qt's. Known only once the window is shown.
bool QtDrawsTheFrame(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && handle != nullptr &&
         handle->frameMargins() != QMargins();
}

}  // namespace

void QtMainWindow::setVisible(bool visible) {
  QMainWindow::setVisible(visible);
  if (visible && titleBar_ == nullptr && QtDrawsTheFrame(*this)) drawOwnTitleBar();
}

// The window's own title bar, and no frame asked of the platform. The window
// grows by the bar's height.
void QtMainWindow::drawOwnTitleBar() {
  titleBar_ = new TitleBar(windowTitle(), this);
  const QSize client = size();
  const int height = titleBar_->sizeHint().height();
  titleBar_->setGeometry(0, 0, client.width(), height);
  titleBar_->show();
  setContentsMargins(0, height, 0, 0);
  setFixedSize(client.width(), client.height() + height);
  // A change of flags takes the native window down; it comes back unframed.
  // Alone: with the button hints, Qt would take the frameless one back.
  const bool shown = isVisible();
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  if (shown) show();
}

QtMainWindow::QtMainWindow(QWidget* parent) : QMainWindow(parent), cue_(new CommandCue(this)) {
  setWindowTitle(QStringLiteral("Corvane"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  buildControls();
  buildMenus();
  buildStatusBar();
  setFixedSize(sizeHint());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

QtMainWindow::~QtMainWindow() = default;

int QtMainWindow::px(int twips) const {
  const double dpi = std::max(96.0, static_cast<double>(logicalDpiX()));
  const double fontScale = std::max(1.0, fontMetrics().height() / kDesignFontHeight);
  return static_cast<int>(std::lround(twips * dpi / 1440.0 * fontScale));
}

void QtMainWindow::buildControls() {
  auto* client = new QWidget(this);
  auto* label2 = new QLabel(QStringLiteral("Output:"), client);
  auto* label3 = new QLabel(QStringLiteral("Response:"), client);
  txtTextOut_ = new widgets::OutputLine(client);
  txtTextOut_->setText(U"Text1");  // the design text, until startup clears the line
  txtTextOut_->setFont(widgets::LineFont());
  btnSend_ = new QPushButton(QStringLiteral("Send"), client);
  btnClearOut_ = new QPushButton(QStringLiteral("Clear"), client);
  txtResponse_ = new widgets::ResponseLine(client);
  txtResponse_->setFont(widgets::LineFont());
  btnClearResp_ = new QPushButton(QStringLiteral("Clear"), client);
  // The labels name the lines for screen readers; the two Clear buttons are
  // told apart by what they clear.
  label2->setBuddy(txtTextOut_);
  label3->setBuddy(txtResponse_);
  btnClearOut_->setAccessibleName(QStringLiteral("Clear Output"));
  btnClearResp_->setAccessibleName(QStringLiteral("Clear Response"));

  // The twips are the least each control gets; a control whose text needs
  // more (a larger font, another style) grows, and what stands right of it
  // or below it moves along, keeping the twips' gaps.
  const auto atLeast = [&](int twips, std::initializer_list<int> needed) {
    return std::max(px(twips), std::max(needed));
  };
  const int labelWidth = atLeast(855, {label2->sizeHint().width(), label3->sizeHint().width()});
  const int lineLeft = std::max(px(960), px(120) + labelWidth + px(105));
  const int lineWidth = px(5655);
  const int sendLeft = lineLeft + lineWidth + px(105);
  const int buttonWidth = atLeast(615, {btnSend_->sizeHint().width(), btnClearOut_->sizeHint().width()});
  const int clearLeft = sendLeft + buttonWidth + px(105);
  const int rowHeight = atLeast(
      285, {txtTextOut_->sizeHint().height(), txtResponse_->sizeHint().height(), btnSend_->sizeHint().height()});
  const int labelHeight = atLeast(255, {label2->sizeHint().height()});
  const int top2 = std::max(px(480), px(120) + rowHeight + px(75));
  const auto row = [&](int top, QLabel* label, QWidget* line, QPushButton* send, QPushButton* clear) {
    label->setGeometry(px(120), top + (rowHeight - labelHeight) / 2, labelWidth, labelHeight);
    line->setGeometry(lineLeft, top, lineWidth, rowHeight);
    if (send != nullptr) send->setGeometry(sendLeft, top, buttonWidth, rowHeight);
    clear->setGeometry(clearLeft, top, buttonWidth, rowHeight);
  };
  row(px(120), label2, txtTextOut_, btnSend_, btnClearOut_);
  row(top2, label3, txtResponse_, nullptr, btnClearResp_);
  client->setFixedSize(std::max(px(kClientWidth), clearLeft + buttonWidth + px(150)),
                       std::max(px(kControlsHeight), top2 + rowHeight + px(135)));

  // The output line comes first, so it has the focus when the window shows.
  setTabOrder(txtTextOut_, btnSend_);
  setTabOrder(btnSend_, txtResponse_);
  setTabOrder(txtResponse_, btnClearOut_);
  setTabOrder(btnClearOut_, btnClearResp_);
  txtTextOut_->setFocus();

  using Kind = terminal::WindowEvent::Kind;
  connect(txtTextOut_, &widgets::OutputLine::gotFocus, this, [this] { deliver({Kind::OutputGotFocus}); });
  connect(txtTextOut_, &widgets::OutputLine::lostFocus, this, [this] { deliver({Kind::OutputLostFocus}); });
  connect(btnSend_, &QPushButton::clicked, this, [this] { deliver({Kind::SendClick, 1}); });
  connect(btnClearOut_, &QPushButton::clicked, this, [this] { deliver({Kind::ClearClick, terminal::kClearOutput}); });
  connect(btnClearResp_, &QPushButton::clicked, this, [this] {
    deliver({Kind::ClearClick, terminal::kClearResponse});
  });
  connect(txtResponse_, &widgets::ResponseLine::saveRequested, this, &QtMainWindow::saveReceived);
  connect(txtTextOut_, &widgets::LineWidget::copyFailed, this, &QtMainWindow::copyFailed);
  connect(txtResponse_, &widgets::LineWidget::copyFailed, this, &QtMainWindow::copyFailed);
  setCentralWidget(client);
}

void QtMainWindow::buildMenus() {
  QMenu* settings = menuBar()->addMenu(QStringLiteral("&Settings"));
  for (const terminal::MenuGroup group :
       {terminal::MenuGroup::Com, terminal::MenuGroup::Speed, terminal::MenuGroup::DataBits,
        terminal::MenuGroup::Parity, terminal::MenuGroup::Stop}) {
    addGroup(settings->addMenu(ToQString(terminal::MenuCaption(group))), group);
  }
  addGroup(menuBar()->addMenu(ToQString(terminal::MenuCaption(terminal::MenuGroup::View))), terminal::MenuGroup::View);
  mnuConnect_ = menuBar()->addAction(QStringLiteral("&Connect"));
  connect(mnuConnect_, &QAction::triggered, this, [this] { deliver({terminal::WindowEvent::Kind::ConnectClick}); });
  addGroup(menuBar()->addMenu(ToQString(terminal::MenuCaption(terminal::MenuGroup::Help))), terminal::MenuGroup::Help);
}

void QtMainWindow::addGroup(QMenu* menu, terminal::MenuGroup group) {
  menu->setToolTipsVisible(true);
  const bool checkable = group != terminal::MenuGroup::Help;
  for (const terminal::MenuItem& item : terminal::MenuItems(group)) {
    QAction* action = menu->addAction(ToQString(item.caption));
    action->setCheckable(checkable);
    action->setChecked(item.initiallyChecked);
    menuItems_[{group, item.index}] = action;
    if (group == terminal::MenuGroup::Com) widgets::DescribeByToolTip(*action);
    connect(action, &QAction::triggered, this, [this, action, group, index = item.index] {
      // The controller owns the check marks: undo Qt's own toggle first.
      if (action->isCheckable()) action->setChecked(!action->isChecked());
      deliver({terminal::WindowEvent::Kind::MenuClick, index, group});
    });
  }
}

void QtMainWindow::buildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(false);
  const char* designTexts[terminal::kStatusPanelCount] = {"Connected", "com1", "9600 8N1", "ASCII"};
  for (int i = 0; i < terminal::kStatusPanelCount; ++i) {
    QLabel* panel = panels_[i] = new QLabel;
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // As wide as the widest text it shows, so that none is ever cut off.
    const auto width = [panel](const std::string& text) {
      panel->setText(QString::fromStdString(text));
      return panel->sizeHint().width();
    };
    panel->setFixedWidth(std::max(px(kPanelWidths[i]), width(WidestPanelText(i + 1, width))));
    panel->setText(QString::fromLatin1(designTexts[i]));
    bar->addWidget(panel);
  }
  bar->setFixedHeight(std::max(px(kStatusHeight), bar->sizeHint().height()));
}

void QtMainWindow::setEventHandler(EventHandler handler) { handler_ = std::move(handler); }

void QtMainWindow::setPortDevice(int n, const QString& device) {
  if (QAction* action = menuAction(terminal::MenuGroup::Com, n)) {
    action->setToolTip(device.isEmpty() ? QStringLiteral("COM%1: no device").arg(n)
                                        : QStringLiteral("COM%1: %2").arg(n).arg(device));
  }
}

// The controller, the handler, tells the user of its own failures (startup's
// too) and lets none through.
void QtMainWindow::load() { deliver({terminal::WindowEvent::Kind::Load}); }

void QtMainWindow::deliver(const terminal::WindowEvent& event) {
  if (!handler_ || ended_) return;
  handler_(event);
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
  deliver({terminal::WindowEvent::Kind::Unload});
  event->accept();
}

QAction* QtMainWindow::menuAction(terminal::MenuGroup group, int index) const {
  const auto found = menuItems_.find({group, index});
  return found == menuItems_.end() ? nullptr : found->second;
}

QString QtMainWindow::statusPanel(int panel) const {
  return panel >= terminal::kConnectionPanel && panel <= terminal::kStatusPanelCount ? panels_[panel - 1]->text()
                                                                                     : QString();
}

std::u32string QtMainWindow::OutputText() const { return txtTextOut_->text(); }

void QtMainWindow::SetOutputText(std::string_view text) {
  txtTextOut_->setLatin1Text(text);
  committed_ = txtTextOut_->revision();
}

bool QtMainWindow::OutputEdited() const { return committed_ != txtTextOut_->revision(); }

void QtMainWindow::ShowReceived(const bytes::ByteLog& bytes, notation::View view) {
  received_ = &bytes;
  txtResponse_->showBytes(bytes, view);
}

void QtMainWindow::ReceivedChanged() { txtResponse_->bytesChanged(); }

// The window's own command: the controller is not involved, as nothing of the
// terminal's state changes. Bytes keep arriving while the dialog is open; what
// is saved is the log as of the moment the user confirms.
void QtMainWindow::saveReceived() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Received Bytes"));
  if (path.isEmpty()) return;
  const std::string_view bytes = received_ != nullptr ? received_->bytes() : std::string_view();
  const std::optional<QString> reason = SaveBytes(path, bytes);
  if (!reason) return;
  const std::string shown = notation::RenderEscaped(QFile::encodeName(path).toStdString());
  ShowMessage(terminal::texts::NotSaved(shown, reason->toStdString()), terminal::MessageIcon::None,
              terminal::texts::kAppTitle);
}

// Like Save, the window's own: nothing of the terminal's state is involved.
void QtMainWindow::copyFailed(const QString& reason) {
  ShowMessage(reason.toStdString(), terminal::MessageIcon::None, terminal::texts::kAppTitle);
}

std::size_t QtMainWindow::TextLength(terminal::TextLine line) const {
  return line == terminal::TextLine::Output ? txtTextOut_->length() : txtResponse_->length();
}

void QtMainWindow::SetSelStart(terminal::TextLine line, std::size_t start) {
  if (line == terminal::TextLine::Output) {
    txtTextOut_->setCursorPosition(start);
  } else {
    txtResponse_->setCursorPosition(start);
  }
}

void QtMainWindow::SetSelLength(terminal::TextLine line, std::size_t length) {
  if (line == terminal::TextLine::Output) {
    txtTextOut_->setSelection(txtTextOut_->cursorPosition(), length);
  } else {
    txtResponse_->setSelection(txtResponse_->cursorPosition(), length);
  }
}

void QtMainWindow::SetStatusPanel(int panel, std::string_view text) {
  if (panel >= terminal::kConnectionPanel && panel <= terminal::kStatusPanelCount)
    panels_[panel - 1]->setText(ToQString(text));
}

void QtMainWindow::SetConnectCaption(std::string_view caption) { mnuConnect_->setText(ToQString(caption)); }

void QtMainWindow::SetMenuChecked(terminal::MenuGroup group, int index, bool checked) {
  if (QAction* action = menuAction(group, index)) action->setChecked(checked);
}

void QtMainWindow::SetMenuEnabled(terminal::MenuGroup group, int index, bool enabled) {
  if (QAction* action = menuAction(group, index)) action->setEnabled(enabled);
}

void QtMainWindow::SetSendEnabled(bool enabled) { btnSend_->setEnabled(enabled); }

void QtMainWindow::CommandDone(std::string_view news) { cue_->commandRan(ToQString(news)); }

void QtMainWindow::setCueWait(std::function<void(std::function<void()>)> wait) { cue_->setWait(std::move(wait)); }

void QtMainWindow::ShowMessage(std::string_view text, terminal::MessageIcon icon, std::string_view title) {
  QMessageBox box(this);
  box.setWindowTitle(ToQString(title));
  box.setText(ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  box.setIcon(icon == terminal::MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon);
  box.setStandardButtons(QMessageBox::Ok);
  // A text that can be selected takes the focus, and a screen reader reads
  // an alert's text from the labels that cannot (Orca 51 reads none else).
  box.setTextInteractionFlags(Qt::NoTextInteraction);
  box.exec();
}

void QtMainWindow::EndProgram() {
  ended_ = true;
  hide();
  // Before the event loop runs (startup) the caller of load() sees ended();
  // exit() then would only make every later event loop, a message box's
  // included, return at once.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

}  // namespace window
