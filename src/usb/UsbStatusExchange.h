#pragma once

#include <windows.h>

#include "query/PrinterStatusRecord.h"
#include "statusblock/DeviceInfoBlock.h"
#include "statusblock/StatusBlock.h"
#include "usb/UsbPlatform.h"

class CThreadQueryStatus;


// One status exchange of the worker with the USB printer of record (szPrinterName is the
// status-file section, szPortName the spooler port). The device path is cached in the
// section's "DeviceName" and looked up again when the stored "PortName" differs or the cache
// is empty. A decoded answer sets the status, bReport and clears worker.m_bNoAnswer; a device
// that cannot be opened or never answers gives STATUS_OFFLINE and leaves both alone.
void QueryUsbStatus(UsbPlatform& usb, CThreadQueryStatus& worker, PrinterStatusRecord& record,
                    int& bReport);

// Asks the printer on portName for its status block once (up to three attempts), without
// the status file's cache and without writing anything. True with the block at the start of
// the zero-filled buffer.
bool ReadUsbStatusBlock(UsbPlatform& usb, const wchar_t* portName,
                        BYTE (&buffer)[STATUS_BUFFER_SIZE]);

// The printer's device information block; all zeros when there is no device on portName, it
// cannot be opened or it does not answer.
void QueryUsbDeviceInfo(UsbPlatform& usb, BYTE (&info)[USB_DEVICE_INFO_SIZE],
                        const wchar_t* portName);
