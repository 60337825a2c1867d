#include "ServerTrust.h"
// (being written)
QString HostKeyFingerprint(const QByteArray&) { return {}; }
QString CertificateFingerprint(const QByteArray&) { return {}; }
TServerTrust::TServerTrust(QString own, QString user, QString certificates)
    : m_own(std::move(own)), m_user(std::move(user)), m_certificates(std::move(certificates))
{}
TServerTrust TServerTrust::ForUser(const QString& dataFolder)
{
    return TServerTrust(dataFolder + QStringLiteral("known_hosts"), QString(), dataFolder + QStringLiteral("trusted_certificates"));
}
THostKeyStatus TServerTrust::CheckHostKey(const QString&, int, const QByteArray&, const QByteArray&) const
{
    return THostKeyStatus::Unknown;
}
bool TServerTrust::TrustHostKey(const TServerIdentity&, QString*) const { return false; }
bool TServerTrust::IsCertificateTrusted(const QString&, int, const QString&) const { return false; }
bool TServerTrust::TrustCertificate(const TServerIdentity&, QString*) const { return false; }
