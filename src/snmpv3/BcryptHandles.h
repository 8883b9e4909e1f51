/*
 * Gives three kinds of CNG handle an owner type by pairing UniqueResource with a traits struct.
 * The traits name null as the empty value and the CNG function that releases that kind.
 */
#pragma once

#include <windows.h>
#include <bcrypt.h>

#include "framework/UniqueResource.h"

// The system crypto's handles, each released exactly once.

struct BcryptAlgorithmTraits {
    static BCRYPT_ALG_HANDLE Invalid() { return nullptr; }
    static void Close(BCRYPT_ALG_HANDLE algorithm) { BCryptCloseAlgorithmProvider(algorithm, 0); }
};
using BcryptAlgorithm = UniqueResource<BCRYPT_ALG_HANDLE, BcryptAlgorithmTraits>;

// A hash handle needs BCryptDestroyHash; the provider's close function does not accept it.
struct BcryptHashTraits {
    static BCRYPT_HASH_HANDLE Invalid() { return nullptr; }
    static void Close(BCRYPT_HASH_HANDLE hash) { BCryptDestroyHash(hash); }
};
using BcryptHash = UniqueResource<BCRYPT_HASH_HANDLE, BcryptHashTraits>;

struct BcryptKeyTraits {
    static BCRYPT_KEY_HANDLE Invalid() { return nullptr; }
    static void Close(BCRYPT_KEY_HANDLE key) { BCryptDestroyKey(key); }
};
using BcryptKey = UniqueResource<BCRYPT_KEY_HANDLE, BcryptKeyTraits>;
