/*
 * Joins two kinds of data in one dialog: the six texts the caller leaves through PGn_Acercade, and
 * the memory and disk figures that FormShow reads from the system each time the form is shown.
 * PGn_Acercade therefore has to run before the show, as it writes to no label itself. The static
 * text functions format what they are given and touch no state of the form.
 */
#include "services/TFrmGnAcerc.h"

#include "platform/core/Conversions.h"
#include "platform/core/Text.h"
#include "platform/system/SystemInfo.h"
#include "platform/ui/Component.h"
#include "platform/ui/EventGuard.h"

#include <QCoreApplication>
#include <QDir>

namespace {

constexpr double Kilo = 1024.0;

// The share of physical memory in use, as the memory load of the workstation.
int cargaMemoria(const SystemInfo::MemoryStatus& memoria)
{
    // Without a positive total there is nothing to divide by, and the load is given as 0.
    if (memoria.totalPhysical <= 0)
        return 0;
    // Multiplying first keeps the integer division from losing the result: 16000 in total with
    // 4000 available gives 1200000 / 16000 = 75, while dividing first would give 0.
    return int((memoria.totalPhysical - memoria.availablePhysical) * 100 / memoria.totalPhysical);
}

} // namespace

TFrmGnAcerc::TFrmGnAcerc(QWidget* owner) : Form(owner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setupUi(this);
    setObjectName(QStringLiteral("FrmGnAcerc"));
    Component::setClassName(this, QStringLiteral("TFrmGnAcerc"));
    Component::setOwner(this, owner);
    setFixedSize(357, 424);
    setOnShow([this](QObject*) { FormShow(); });
    connectGuarded(OkButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
}

void TFrmGnAcerc::PGn_Acercade(const QString& pApplicationName, const QString& pFileName, const QString& pFechaCliente,
                               const QString& pVersionCliente, const QString& pFechaServidor,
                               const QString& pVersionServidor)
{
    FApplicationName = pApplicationName;
    FFileName = pFileName;
    FFechaCliente = pFechaCliente;
    FVersionCliente = pVersionCliente;
    FFechaServidor = pFechaServidor;
    FVersionServidor = pVersionServidor;
}

QString TFrmGnAcerc::TextoMemoriaTotal(qint64 Bytes)
{
    // The integer division drops a partial kilobyte before the mask is applied: 2560 bytes count
    // as 2.
    return formatFloat(QStringLiteral("#,###\" KB\""), double(Bytes / 1024));
}

QString TFrmGnAcerc::TextoMemoriaUsada(int Porcentaje)
{
    return QStringLiteral("%1 %").arg(Porcentaje);
}

QString TFrmGnAcerc::TextoEspacioLibre(qint64 Bytes)
{
    return formatFloat(QStringLiteral("#,#"), double(Bytes) / Kilo / Kilo) + QStringLiteral(" MB libres");
}

QString TFrmGnAcerc::TituloModulo(const QString& Titulo)
{
    // Without a dash the index is -1 and the whole title stays; "A - B - C" gives "C", and a title
    // that ends in a dash gives an empty text.
    const qsizetype guion = Titulo.lastIndexOf(u'-');
    return Text::trim(guion < 0 ? Titulo : Titulo.mid(guion + 1));
}

void TFrmGnAcerc::FormShow()
{
    const SystemInfo::MemoryStatus memoria = SystemInfo::memoryStatus();
    LblMemoriaTotal->setText(TextoMemoriaTotal(memoria.totalPhysical));
    LblMemoriaUsada->setText(TextoMemoriaUsada(cargaMemoria(memoria)));
    const qint64 libre = SystemInfo::diskSpace(QDir::currentPath()).available;
    // With no name from the caller, the running program's own path is shown, in lower case; a
    // given name keeps its case.
    lblArchivo->setText(FFileName.isEmpty() ? Text::lowerCase(QCoreApplication::applicationFilePath()) : FFileName);
    LblCaption->setText(TituloModulo(FApplicationName));
    LblFechaCliente->setText(FFechaCliente);
    LblFechaServidor->setText(FFechaServidor);
    nVersionCliente->setText(FVersionCliente);
    nVersionServidor->setText(FVersionServidor);
    lblLibre->setText(TextoEspacioLibre(libre));
    centerOnScreen();
}

void TFrmGnAcerc::OKButtonClick()
{
    close();
}
