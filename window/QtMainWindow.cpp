/*
 * Builds the window in code and links it to a controller in both directions. Signals from the
 * widgets become WindowEvents that pass through deliver() to the one handler; the controller
 * answers through the setters. The handler has to be set before load(), or the Load event is
 * dropped. Received bytes take another path: ShowReceived() remembers the log and renders it, and
 * ReceivedChanged() then appends only what is new. Once EndProgram() has set ended_, no event
 * reaches the handler.
 */
#include "window/QtMainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QThread>
#include <algorithm>
#include <cmath>

#include "notation/notation.h"
#include "window/MenuTree.h"
#include "window/OutputLine.h"
#include "window/ResponseLine.h"

namespace window {
namespace {

// The view need not end in a zero, so its size is passed along. Bytes that are not valid UTF-8
// become replacement characters.
QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Positions are laid out in twips (1/1440 inch), scaled to the screen and to
// the user's interface font so that captions fit wherever the window runs.
struct Box {
  int left, top, width, height;
};
constexpr int kClientWidth = 8205;
constexpr int kControlsHeight = 900;  // the status bar is docked below
constexpr int kStatusHeight = 255;
// In twips, left to right; entry 0 belongs to status panel 1.
constexpr int kPanelWidths[4] = {1200, 720, 1280, 700};
constexpr double kDesignFontHeight = 13.0;  // pixel height of the font the twips were laid out for

QFont LineFont() {
  QFont font(QStringLiteral("Times New Roman"), 9);
  // Lets Qt pick another serif font where the named family is not installed.
  font.setStyleHint(QFont::Serif);
  return font;
}

}  // namespace

QtMainWindow::QtMainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Corvane"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  buildControls();
  buildMenus();
  buildStatusBar();
  // The size hint takes in the central widget, menu bar and status bar, so all three are built
  // first. The size is fixed before the move below because centring uses rect().
  setFixedSize(sizeHint());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

QtMainWindow::~QtMainWindow() = default;

// Converts twips to pixels. At 96 dpi and a font height of 13, 615 twips give 615 * 96 / 1440 = 41
// pixels; a font twice as high gives 82. Both factors have a floor, so a low dpi or a small font
// never shrinks the layout below its design size.
int QtMainWindow::px(int twips) const {
  const double dpi = std::max(96.0, static_cast<double>(logicalDpiX()));
  const double fontScale = std::max(1.0, fontMetrics().height() / kDesignFontHeight);
  return static_cast<int>(std::lround(twips * dpi / 1440.0 * fontScale));
}

void QtMainWindow::buildControls() {
  auto* client = new QWidget(this);
  client->setFixedSize(px(kClientWidth), px(kControlsHeight));
  // Widgets are created without a parent; place() hands them to client, which then owns and
  // deletes them. Their coordinates are relative to client, not to the window.
  const auto place = [&](QWidget* widget, Box box) {
    widget->setParent(client);
    widget->setGeometry(px(box.left), px(box.top), px(box.width), px(box.height));
  };

  auto* label2 = new QLabel(QStringLiteral("Output:"));
  auto* label3 = new QLabel(QStringLiteral("Response:"));
  txtTextOut_ = new OutputLine;
  txtTextOut_->setFont(LineFont());
  label2->setBuddy(txtTextOut_);  // names the line for assistive technology
  btnSend_ = new QPushButton(QStringLiteral("Send"));
  btnClearOut_ = new QPushButton(QStringLiteral("Clear"));
  txtResponse_ = new ResponseLine;
  txtResponse_->setFont(LineFont());
  btnClearResp_ = new QPushButton(QStringLiteral("Clear"));

  place(label2, {120, 120, 615, 255});
  place(txtTextOut_, {960, 120, 5655, 285});
  place(btnSend_, {6720, 120, 615, 285});
  place(btnClearOut_, {7440, 120, 615, 285});
  place(label3, {120, 480, 855, 255});
  place(txtResponse_, {960, 480, 5655, 285});
  place(btnClearResp_, {7440, 480, 615, 285});

  // The output line comes first, so it has the focus when the window shows.
  setTabOrder(txtTextOut_, btnSend_);
  // Each call puts its second widget right after its first, so the chain is built in visiting
  // order. Both widgets must already be in the same window, which is why this follows the place()
  // calls.
  setTabOrder(btnSend_, txtResponse_);
  setTabOrder(txtResponse_, btnClearOut_);
  setTabOrder(btnClearOut_, btnClearResp_);
  txtTextOut_->setFocus();

  using Kind = WindowEvent::Kind;
  connect(txtTextOut_, &OutputLine::gotFocus, this, [this] { deliver({Kind::OutputGotFocus}); });
  connect(txtTextOut_, &OutputLine::lostFocus, this, [this] { deliver({Kind::OutputLostFocus}); });
  connect(btnSend_, &QPushButton::clicked, this, [this] { deliver({Kind::SendClick, 1}); });
  connect(btnClearOut_, &QPushButton::clicked, this, [this] { deliver({Kind::ClearClick, 1}); });
  // The number tells the two Clear buttons apart: 1 for the output line, 2 for the response line.
  connect(btnClearResp_, &QPushButton::clicked, this, [this] { deliver({Kind::ClearClick, 2}); });
  setCentralWidget(client);
}

// The menu bar shows its entries in the order they are added. Connect is an action directly on the
// bar, so one click triggers it without opening a menu; it is kept in a member because
// SetConnectCaption() changes its text.
void QtMainWindow::buildMenus() {
  QMenu* settings = menuBar()->addMenu(QStringLiteral("&Settings"));
  for (const MenuGroup group :
       {MenuGroup::Com, MenuGroup::Speed, MenuGroup::DataBits, MenuGroup::Parity, MenuGroup::Stop}) {
    addGroup(settings->addMenu(ToQString(MenuCaption(group))), group);
  }
  addGroup(menuBar()->addMenu(ToQString(MenuCaption(MenuGroup::View))), MenuGroup::View);
  mnuConnect_ = menuBar()->addAction(QStringLiteral("&Connect"));
  connect(mnuConnect_, &QAction::triggered, this, [this] { deliver({WindowEvent::Kind::ConnectClick}); });
  addGroup(menuBar()->addMenu(ToQString(MenuCaption(MenuGroup::Help))), MenuGroup::Help);
}

void QtMainWindow::addGroup(QMenu* menu, MenuGroup group) {
  menu->setToolTipsVisible(true);
  const bool checkable = group != MenuGroup::Help;
  for (const MenuItem& item : MenuItems(group)) {
    QAction* action = menu->addAction(ToQString(item.caption));
    action->setCheckable(checkable);
    action->setChecked(item.initiallyChecked);
    // Keyed by the item's own index, the same number that MenuClick reports and that
    // SetMenuChecked() and SetMenuEnabled() take.
    menuItems_[{group, item.index}] = action;
    // Qt emits triggered when the user activates the item, not on setChecked(), so neither the
    // undo below nor SetMenuChecked() causes another MenuClick. The index is captured by value
    // because item is gone by then.
    connect(action, &QAction::triggered, this, [this, action, group, index = item.index] {
      // The controller owns the check marks: undo Qt's own toggle first.
      if (action->isCheckable()) action->setChecked(!action->isChecked());
      deliver({WindowEvent::Kind::MenuClick, index, group});
    });
  }
}

void QtMainWindow::buildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(false);
  bar->setFixedHeight(px(kStatusHeight));
  // Shown until SetStatusPanel() replaces them. The widths are fixed below, so a longer or shorter
  // text does not shift the neighbouring panels.
  const char* designTexts[4] = {"Connected", "com1", "9600 8N1", "ASCII"};
  for (int i = 0; i < 4; ++i) {
    panels_[i] = new QLabel(QString::fromLatin1(designTexts[i]));
    panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panels_[i]->setFixedWidth(px(kPanelWidths[i]));
    bar->addWidget(panels_[i]);
  }
}

void QtMainWindow::setEventHandler(EventHandler handler) { handler_ = std::move(handler); }

// Names the device behind a COM menu item in its tooltip: n 3 with "/dev/ttyUSB0" gives "COM3:
// /dev/ttyUSB0", and an empty device gives "COM3: no device". A number without a menu item is
// ignored.
void QtMainWindow::setPortDevice(int n, const QString& device) {
  if (QAction* action = menuAction(MenuGroup::Com, n)) {
    action->setToolTip(device.isEmpty() ? QStringLiteral("COM%1: no device").arg(n)
                                        : QStringLiteral("COM%1: %2").arg(n).arg(device));
  }
}

void QtMainWindow::load() { deliver({WindowEvent::Kind::Load}); }

// Runs the handler synchronously, so a signal returns only after the controller has dealt with it.
// Events are dropped while no handler is set, as during construction.
void QtMainWindow::deliver(const WindowEvent& event) {
  if (handler_ && !ended_) handler_(event);
}

// The handler learns of the close but cannot refuse it: the event is accepted whatever it does.
void QtMainWindow::closeEvent(QCloseEvent* event) {
  deliver({WindowEvent::Kind::Unload});
  event->accept();
}

// Gives null for an unknown pair, which the callers take as nothing to do.
QAction* QtMainWindow::menuAction(MenuGroup group, int index) const {
  const auto found = menuItems_.find({group, index});
  return found == menuItems_.end() ? nullptr : found->second;
}

QString QtMainWindow::statusPanel(int panel) const {
  return panel >= 1 && panel <= 4 ? panels_[panel - 1]->text() : QString();
}

std::u32string QtMainWindow::OutputText() const { return txtTextOut_->text(); }

void QtMainWindow::SetOutputText(std::string_view text) { txtTextOut_->setLatin1Text(text); }

// Renders the received bytes whole, then only what arrives after them.
void QtMainWindow::ShowReceived(const common::ByteLog& bytes, bool ascii) {
  // Only the address is kept, so the log must outlive its use here, until another log is shown.
  received_ = &bytes;
  receivedAscii_ = ascii;
  // Counts bytes of the log, not characters of the rendered text.
  receivedShown_ = bytes.size();
  txtResponse_->setText(ascii ? notation::RenderEscaped(bytes.view()) : notation::RenderHex(bytes.view()));
}

// To be called after the log changes. With 100 bytes shown and 130 in the log, the last 30 are
// rendered and appended; a log that has become shorter was cleared or replaced, so it is rendered
// whole again.
void QtMainWindow::ReceivedChanged() {
  if (received_ == nullptr) return;
  if (received_->size() < receivedShown_) return ShowReceived(*received_, receivedAscii_);
  const std::string_view added = received_->view().substr(receivedShown_);
  receivedShown_ = received_->size();
  txtResponse_->append(receivedAscii_ ? notation::RenderEscaped(added) : notation::RenderHex(added));
}

std::size_t QtMainWindow::TextLength(TextLine line) const {
  return line == TextLine::Output ? txtTextOut_->length() : txtResponse_->length();
}

void QtMainWindow::SetSelStart(TextLine line, std::size_t start) {
  if (line == TextLine::Output) {
    txtTextOut_->setCursorPosition(start);
  } else {
    txtResponse_->setCursorPosition(start);
  }
}

// The selection starts at the caret, so SetSelStart() has to come first; the caret may be
// elsewhere after an earlier selection.
void QtMainWindow::SetSelLength(TextLine line, std::size_t length) {
  if (line == TextLine::Output) {
    txtTextOut_->setSelection(txtTextOut_->cursorPosition(), length);
  } else {
    txtResponse_->setSelection(txtResponse_->cursorPosition(), length);
  }
}

void QtMainWindow::SetStatusPanel(int panel, std::string_view text) {
  if (panel >= 1 && panel <= 4) panels_[panel - 1]->setText(ToQString(text));
}

void QtMainWindow::SetConnectCaption(std::string_view caption) { mnuConnect_->setText(ToQString(caption)); }

void QtMainWindow::SetMenuChecked(MenuGroup group, int index, bool checked) {
  if (QAction* action = menuAction(group, index)) action->setChecked(checked);
}

void QtMainWindow::SetMenuEnabled(MenuGroup group, int index, bool enabled) {
  if (QAction* action = menuAction(group, index)) action->setEnabled(enabled);
}

void QtMainWindow::SetSendEnabled(bool enabled) { btnSend_->setEnabled(enabled); }

void QtMainWindow::ShowMessage(std::string_view text, MessageIcon icon, std::string_view title) {
  QMessageBox box(this);
  box.setWindowTitle(ToQString(title));
  box.setText(ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  box.setIcon(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon);
  box.setStandardButtons(QMessageBox::Ok);
  // Runs a nested event loop: other events still arrive, and can reach the handler, before this
  // call returns.
  box.exec();
}

void QtMainWindow::EndProgram() {
  // Set before hide(), so that a focus change caused by hiding is no longer delivered. Hiding,
  // unlike closing, sends no close event and therefore no Unload.
  ended_ = true;
  hide();
  // Before the event loop runs (startup) the caller of load() sees ended();
  // exit() then would only make every later event loop, a message box's
  // included, return at once.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

}  // namespace window
