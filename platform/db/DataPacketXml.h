#pragma once

#include <QString>

class DataPacket;
class QIODevice;

// The client dataset's XML file: the packet's columns under METADATA/FIELDS, each with its XML type
// ("string" with its WIDTH, "i4", "r8", "dateTime", "bin.hex" with the SUBTYPE "Text" for a memo,
// and so on), and one ROW per record under ROWDATA with a null value's attribute left out. Dates
// are written yyyymmdd, times hh:nn:ssmmm, date-times yyyymmddThh:nn:ssmmm; numbers with a point;
// Booleans TRUE or FALSE; memo and binary values in base 64. The text is UTF-8.
class DataPacketXml {
public:
    DataPacketXml() = delete;

    static void write(const DataPacket& packet, QIODevice& device);
    // Raises EInOutError when the file cannot be written.
    static void save(const DataPacket& packet, const QString& fileName);
};
