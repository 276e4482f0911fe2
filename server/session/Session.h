#pragma once

#include "platform/packet/RemoteServer.h"
#include "server/engine/SessionContext.h"
#include "server/session/NoteService.h"
#include "server/session/SalaryNews.h"
#include "server/session/SignOn.h"
#include "server/session/WritePolicy.h"

#include <optional>

class Engine;
class MethodArguments;

// One client's session with the application server, as one remote object per client was: the
// providers and the late-bound methods, answered for the user who signed on through ProgramLogin.
// Every failure reaches the client as EOleError with a Spanish text, and the session keeps
// serving. A session serves one connection at a time; the engine behind it is shared.
class Session : public RemoteServer, public SessionContext {
public:
    explicit Session(Engine& engine);

    void streamRecords(const QString& provider, const QString& commandText, const std::vector<RemoteParam>& params,
                       RecordReceiver& receiver) override;
    ApplyResult applyUpdates(const QString& provider, const Delta& delta, int maxErrors) override;
    Variant invoke(const QString& method, std::vector<Variant>& args) override;

    bool isSignedOn() const override { return user_.has_value(); }
    QString userCode() const override;
    int company() const override;
    QList<int> companies() const override;
    QString shortDateFormat() const override;
    std::chrono::milliseconds statementTimeLimit() const override;
    qint64 resultLimit() const override;
    void checkWrite(const QString& table, UpdateKind operation) const override;
    WriteRefusals writeRefusals(const QString& table) const override;

private:
    void checkWrite(const QString& table, UpdateKind operation, WritePolicy::DocumentFlags& documents) const;
    using Method = Variant (Session::*)(MethodArguments&);
    static Method methodNamed(const QString& name);

    const SignedOnUser& signedOn() const;
    Variant dispatch(const QString& method, std::vector<Variant>& args);

    Variant ProgramLogin(MethodArguments& args);
    Variant Set_Appserver(MethodArguments& args);
    Variant AsignaEmpresa(MethodArguments& args);
    Variant BuscarFechaServidor(MethodArguments& args);
    Variant EjecutarSQL(MethodArguments& args);
    Variant Generic(MethodArguments& args);
    Variant ActualizarSalidas(MethodArguments& args);
    Variant GenerarRMT(MethodArguments& args);
    Variant BuscarPathProgramaArreglo(MethodArguments& args);
    Variant CrearNovedades(MethodArguments& args);
    Variant SiguienteNumeroNota(MethodArguments& args);
    Variant BuscarCorreoUsuario(MethodArguments& args);
    // The FTP password of a company of the user, in the suite's digit coding.
    Variant BuscarClaveArchivos(MethodArguments& args);

    Engine& engine_;
    SignOn signOn_;
    WritePolicy policy_;
    SalaryNews salaryNews_;
    NoteService notes_;
    std::optional<SignedOnUser> user_;
    // The table of the delta being applied whose rows the policy has checked.
    QString checkedRowsTable_;
};
