// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial/QtLineSettings.h"

namespace serial {
namespace {

QSerialPort::Parity ToQt(Parity parity) {
  switch (parity) {
    case Parity::kEven: return QSerialPort::EvenParity;
    case Parity::kOdd: return QSerialPort::OddParity;
    case Parity::kMark: return QSerialPort::MarkParity;
    case Parity::kSpace: return QSerialPort::SpaceParity;
    case Parity::kNone: break;
  }
  return QSerialPort::NoParity;
}

QSerialPort::StopBits ToQt(StopBits stop_bits) {
  switch (stop_bits) {
    case StopBits::kOneAndHalf: return QSerialPort::OneAndHalfStop;
    case StopBits::kTwo: return QSerialPort::TwoStop;
    case StopBits::kOne: break;
  }
  return QSerialPort::OneStop;
}

}  // namespace

void ApplyToClosedPort(QSerialPort& port, const LineSettings& settings) {
  port.setBaudRate(settings.speed);
  port.setDataBits(static_cast<QSerialPort::DataBits>(settings.data_bits));
  port.setParity(ToQt(settings.parity));
  port.setStopBits(ToQt(settings.stop_bits));
  port.setFlowControl(QSerialPort::NoFlowControl);
}

}  // namespace serial
