// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/QtLineSettings.h"

namespace serial {
namespace {

// Translates the terminal's line settings into QSerialPort's and stores them on a port about to be
// opened; a parity or stop-bits value without a case of its own falls back to none or one.
QSerialPort::Parity ToQt(terminal::Parity parity) {
  switch (parity) {
    case terminal::Parity::kEven: return QSerialPort::EvenParity;
    case terminal::Parity::kOdd: return QSerialPort::OddParity;
    case terminal::Parity::kMark: return QSerialPort::MarkParity;
    case terminal::Parity::kSpace: return QSerialPort::SpaceParity;
    case terminal::Parity::kNone: break;
  }
  return QSerialPort::NoParity;
}

QSerialPort::StopBits ToQt(terminal::StopBits stopBits) {
  switch (stopBits) {
    case terminal::StopBits::kOneAndHalf: return QSerialPort::OneAndHalfStop;
    case terminal::StopBits::kTwo: return QSerialPort::TwoStop;
    case terminal::StopBits::kOne: break;
  }
  return QSerialPort::OneStop;
}

}  // namespace

// The setters' results are not checked: on a closed port they only store values, and a refusal by
// the driver shows when open() applies them.
void ApplyToClosedPort(QSerialPort& port, const terminal::LineSettings& settings) {
  port.setBaudRate(settings.speed);
  // Qt's enumerators equal the bit count, so 8 becomes Data8.
  port.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits));
  port.setParity(ToQt(settings.parity));
  port.setStopBits(ToQt(settings.stopBits));
  port.setFlowControl(QSerialPort::NoFlowControl);
}

}  // namespace serial
