// Loads a 100 000 x 47 data packet into a client dataset and compares time and memory with
// keeping the same rows as plain vectors of variants, measured in the same run.

#include "platform/db/ClientDataSet.h"
#include "platform/packet/RecordsReply.h"
#include "platform/packet/RemoteServer.h"
#include "platform/packet/WireProtocol.h"

#include <QElapsedTimer>
#include <cstdio>
#include <malloc.h>

namespace {

constexpr int Rows = 100000;
// The five counts add up to 47, a number written out in makeRow(), rawBytes() and the report, so
// they have to change together.
constexpr int Integers = 12;
constexpr int Smallints = 3;
constexpr int Doubles = 10;
constexpr int Dates = 8;
constexpr int Texts = 14;

// The order of the types here must match the order in which makeRow() appends its values, since a
// row carries no names. INT_0 alone becomes the key, and its value, row * 31, differs in every
// row.
std::vector<PacketField> columns()
{
    std::vector<PacketField> fields;
    auto add = [&fields](const char* prefix, int count, FieldType type, int size) {
        for (int i = 0; i < count; ++i)
            fields.push_back({QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(i), type, size, false,
                              i == 0 && type == FieldType::Integer ? InUpdate | InWhere | InKey : InUpdate | InWhere});
    };
    add("INT", Integers, FieldType::Integer, 0);
    add("SMA", Smallints, FieldType::Smallint, 0);
    add("DBL", Doubles, FieldType::Float, 0);
    add("FEC", Dates, FieldType::DateTime, 0);
    add("TXT", Texts, FieldType::FixedChar, 20);
    return fields;
}

// Fresh values for every cell, as a database driver hands them over.
std::vector<Variant> makeRow(int row)
{
    std::vector<Variant> values;
    values.reserve(47);
    for (int i = 0; i < Integers; ++i)
        values.emplace_back(row * 31 + i);
    // The modulus keeps the value within a qint16, whose maximum is 32767.
    for (int i = 0; i < Smallints; ++i)
        values.emplace_back(qint16((row + i) % 30000));
    for (int i = 0; i < Doubles; ++i)
        values.emplace_back(row * 1.25 + i);
    // The date repeats every 3650 rows, and each column adds a further twenty-fourth of a day:
    // column 6 lies 0.25 after column 0.
    for (int i = 0; i < Dates; ++i)
        values.emplace_back(DateTime(40000.0 + row % 3650 + i / 24.0));
    // Blanks pad the text to between 12 and 19 characters, within the field's 20; longer text is
    // not cut. Row 7, column 3 gives "Peña 000007-3", 13 characters padded to 15. The ñ makes each
    // text one byte longer in UTF-8 than in characters.
    for (int i = 0; i < Texts; ++i)
        values.emplace_back(QStringLiteral("Peña %1-%2").arg(row, 6, 10, QLatin1Char('0')).arg(i).leftJustified(12 + i % 8));
    return values;
}

// What the rows are worth without any container: integers at their width, doubles and dates at
// 8 bytes, texts as UTF-8.
double rawBytes()
{
    double bytes = 0;
    // Measures every hundredth row and scales the sum by 100. This loses nothing, because the
    // six-digit row number gives all rows the same size: 48 + 6 + 144 bytes of numbers and dates
    // plus 227 of text, 425 a row or 42.5 MB in all.
    for (int row = 0; row < Rows; row += 100) {
        const std::vector<Variant> values = makeRow(row);
        for (int i = 0; i < 47; ++i) {
            const Variant& v = values[size_t(i)];
            bytes += v.isString() ? double(v.toString().toUtf8().size())
                     : v.type() == Variant::Type::Smallint ? 2
                     : v.type() == Variant::Type::Integer  ? 4
                                                           : 8;
        }
    }
    return bytes * 100;
}

// Serves one packet, as the server's providers stream their rows.
class PacketServer : public RemoteServer {
public:
    explicit PacketServer(DataPacket packet) : packet_(std::move(packet)) {}
    void streamRecords(const QString&, const QString&, const std::vector<RemoteParam>&, RecordReceiver& receiver) override
    {
        packet_.sendTo(receiver);
    }
    ApplyResult applyUpdates(const QString&, const Delta&, int) override { return {}; }
    Variant invoke(const QString&, std::vector<Variant>&) override { return {}; }

private:
    DataPacket packet_;
};

// The frames of the packet's reply as the TCP transport writes them.
QList<QByteArray> replyFrames(const DataPacket& packet)
{
    // Produces the reply without a socket: the callback joins each head and body into one frame,
    // so reading the frames later measures decoding and not the network.
    PacketServer server(packet);
    QList<QByteArray> frames;
    WireProtocol::serve(server, WireProtocol::getRecordsRequest(1, QStringLiteral("P"), {}, {}), 1 << 30,
                        [&](const QByteArray& head, const QByteArray& body) { frames.append(head + body); });
    return frames;
}

size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// Only reads the timer, which keeps running; each phase in main() calls start() again for its own
// measurement.
double ms(QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main()
{
    const double raw = rawBytes();
    QElapsedTimer timer;

    const size_t heapBeforeReference = heapInUse();
    timer.start();
    std::vector<std::vector<Variant>> reference;
    reference.reserve(Rows);
    for (int row = 0; row < Rows; ++row)
        reference.push_back(makeRow(row));
    const double referenceMs = ms(timer);
    const double referenceBytes = double(heapInUse() - heapBeforeReference);
    timer.start();
    // Adds the length of each string and 1 for any other value. The same sum over the dataset is
    // compared with it at the end.
    double referenceSum = 0;
    for (const auto& values : reference)
        for (const Variant& v : values)
            referenceSum += v.isString() ? double(v.toString().size()) : 1;
    const double referenceScanMs = ms(timer);
    // Releases the reference rows before the next baseline is taken, so the two structures are not
    // held in memory together.
    reference = {};

    // Taken before the packet exists, because the packet is moved into the dataset and its storage
    // belongs to the figure.
    const size_t heapBeforeDataSet = heapInUse();
    timer.start();
    DataPacket packet(columns());
    packet.reserve(Rows);
    // makeRow() is inside the timing here just as it was for the reference, so the two build times
    // compare like with like.
    for (int row = 0; row < Rows; ++row)
        packet.appendRow(makeRow(row));
    const double packMs = ms(timer);
    timer.start();
    ClientDataSet dataSet;
    dataSet.setData(std::move(packet));
    const double openMs = ms(timer);
    const double dataSetBytes = double(heapInUse() - heapBeforeDataSet);

    timer.start();
    double scanSum = 0;
    for (dataSet.first(); !dataSet.eof(); dataSet.next())
        for (int i = 0; i < dataSet.fieldCount(); ++i) {
            const Variant v = dataSet.fields().at(i).value();
            scanSum += v.isString() ? double(v.toString().size()) : 1;
        }
    const double scanMs = ms(timer);

    // The frames are finished before the timer restarts, so the wire figure covers reading them
    // and opening the result, not writing them.
    const QList<QByteArray> frames = replyFrames(dataSet.data());
    qsizetype wireBytes = 0;
    for (const QByteArray& frame : frames)
        wireBytes += frame.size();
    timer.start();
    DataPacket arrived;
    // The reply fills arrived by reference, so all frames have to be taken before arrived is moved
    // into the dataset. The 1 repeats the number replyFrames() gave its request.
    RecordsReply reply(1, arrived);
    for (const QByteArray& frame : frames)
        reply.take(frame);
    ClientDataSet fromWire;
    fromWire.setData(std::move(arrived));
    const double wireMs = ms(timer);

    std::printf("rows %d x columns 47, raw data %.1f MB\n", Rows, raw / 1e6);
    std::printf("reference: vector<vector<Variant>> built in %.1f ms, %.1f MB (%.2fx raw), scanned in %.1f ms\n",
                referenceMs, referenceBytes / 1e6, referenceBytes / raw, referenceScanMs);
    std::printf("packet built from the same rows: %.1f ms (%.2fx reference)\n", packMs, packMs / referenceMs);
    std::printf("dataset opened on the packet: %.1f ms; packet + open %.2fx reference\n", openMs,
                (packMs + openMs) / referenceMs);
    std::printf("dataset memory: %.1f MB (%.2fx raw, %.2fx reference)\n", dataSetBytes / 1e6, dataSetBytes / raw,
                dataSetBytes / referenceBytes);
    std::printf("scroll through every row reading every field: %.1f ms (%.2fx reference scan)\n", scanMs,
                scanMs / referenceScanMs);
    std::printf("reply of %lld frames, %.1f MB, read and opened in %.1f ms (%.2fx reference)\n",
                static_cast<long long>(frames.size()), double(wireBytes) / 1e6, wireMs, wireMs / referenceMs);
    // The exit code depends on the contents and not on the times. Comparing doubles exactly works
    // because both sums add whole numbers, 213 characters and 33 other values a row, about 24.6
    // million, far below where a double starts to round.
    return scanSum == referenceSum ? 0 : 1;
}
