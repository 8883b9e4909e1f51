/*
 * Wipes both passphrases on destruction and checks the sizes of the fields before a request is
 * built from them.
 */
#include "snmpv3/UsmCredentials.h"

#include "snmpv3/SecretWipe.h"

UsmCredentials::~UsmCredentials()
{
    WipeSecret(authPassphrase, sizeof authPassphrase);
    WipeSecret(privPassphrase, sizeof privPassphrase);
}

bool UsmCredentials::Complete() const
{
    const auto passphraseFits = [](std::size_t size) {
        return size >= USM_PASSPHRASE_MIN && size <= USM_PASSPHRASE_MAX;
    };
    // An empty context name passes, and at AuthNoPriv the privacy passphrase is not looked at.
    return userSize >= 1 && userSize <= USM_NAME_MAX && contextSize <= USM_NAME_MAX &&
           passphraseFits(authPassphraseSize) &&
           (level == UsmSecurityLevel::AuthNoPriv || passphraseFits(privPassphraseSize));
}
