#pragma once

#include <QString>
#include <QtGlobal>

// The exports of CZelvant.qvdl, looked up by name by the host. The native forms take and give
// QString; the W forms, for hosts built otherwise, take zero-terminated UTF-16 texts and hand out
// texts the module keeps. Every export runs on the host's user-interface thread.
extern "C" {

// The load parameters 1 to 9; answers the window of the designations form.
Q_DECL_EXPORT quintptr VQuLoadDll(const QString& Param1, const QString& Param2, const QString& Param3,
                                  const QString& Param4, const QString& Param5, const QString& Param6,
                                  const QString& Param7, const QString& Param8, const QString& Param9);
Q_DECL_EXPORT quintptr VQuLoadDllW(const char16_t* Param1, const char16_t* Param2, const char16_t* Param3,
                                   const char16_t* Param4, const char16_t* Param5, const char16_t* Param6,
                                   const char16_t* Param7, const char16_t* Param8, const char16_t* Param9);
Q_DECL_EXPORT void VQuUnLoadDll();
Q_DECL_EXPORT void PFormCreate(quintptr AHandle);

Q_DECL_EXPORT QString getServerGuidNet();
Q_DECL_EXPORT QString getServerNameNet();
Q_DECL_EXPORT QString getServerPublicT();
// The pointer stays valid while the library is loaded and is the same on every call; the host
// must not free it.
Q_DECL_EXPORT void getServerGuidNetW(const char16_t** Value);
Q_DECL_EXPORT void getServerNameNetW(const char16_t** Value);
Q_DECL_EXPORT void getServerPublicTW(const char16_t** Value);

Q_DECL_EXPORT void CambiarAltura(int AHeight);
Q_DECL_EXPORT void CambiarTamano(int AHeight, int AWidth);
Q_DECL_EXPORT void CambiarTamanoW(const char16_t* AHeight, const char16_t* AWidth);
}
