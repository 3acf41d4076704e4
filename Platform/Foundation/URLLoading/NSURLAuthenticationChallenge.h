#pragma once
// A challenge the URL loading system meets while loading (a server's certificate chain to trust,
// or a server asking for a user name and password) and the delegate's answer to it: a
// credential, default handling, going on without a credential, or cancelling.
#include "Platform/Foundation/URLLoading/SecTrust.h"

#include <cstdint>
#include <string>

inline constexpr const char* NSURLAuthenticationMethodServerTrust = "NSURLAuthenticationMethodServerTrust";
inline constexpr const char* NSURLAuthenticationMethodHTTPBasic = "NSURLAuthenticationMethodHTTPBasic";

enum NSURLCredentialPersistence : uint32_t
{
    NSURLCredentialPersistenceNone = 0,
    NSURLCredentialPersistenceForSession = 1,
    NSURLCredentialPersistencePermanent = 2,
};

struct NSURLCredential
{
    std::string user;
    std::string password;
    NSURLCredentialPersistence persistence = NSURLCredentialPersistenceNone;
    // Set for a credential that trusts a server's chain.
    const SecTrust* trust = nullptr;

    static NSURLCredential CredentialWithUser(std::string user, std::string password,
                                              NSURLCredentialPersistence persistence)
    {
        return {std::move(user), std::move(password), persistence, nullptr};
    }
    static NSURLCredential CredentialForTrust(const SecTrust* trust)
    {
        return {{}, {}, NSURLCredentialPersistenceNone, trust};
    }
};

class NSURLAuthenticationChallenge
{
  public:
    enum class Answer
    {
        None,
        UseCredential,
        PerformDefaultHandling,
        ContinueWithoutCredential,
        Cancel,
    };

    NSURLAuthenticationChallenge(std::string method, const SecTrust* serverTrust, int32_t previousFailureCount,
                                 std::string realm)
        : m_Method(std::move(method)), m_ServerTrust(serverTrust), m_PreviousFailureCount(previousFailureCount),
          m_Realm(std::move(realm))
    {
    }

    const std::string& AuthenticationMethod() const { return m_Method; }
    // The chain of a server-trust challenge; null for others.
    const SecTrust* ServerTrust() const { return m_ServerTrust; }
    int32_t PreviousFailureCount() const { return m_PreviousFailureCount; }
    const std::string& Realm() const { return m_Realm; }

    // The sender's answers; the last one given counts.
    void UseCredential(const NSURLCredential& credential)
    {
        m_Answer = Answer::UseCredential;
        m_Credential = credential;
    }
    void PerformDefaultHandling() { m_Answer = Answer::PerformDefaultHandling; }
    void ContinueWithoutCredential() { m_Answer = Answer::ContinueWithoutCredential; }
    void CancelAuthenticationChallenge() { m_Answer = Answer::Cancel; }

    Answer GetAnswer() const { return m_Answer; }
    const NSURLCredential& Credential() const { return m_Credential; }

  private:
    std::string m_Method;
    const SecTrust* m_ServerTrust;
    int32_t m_PreviousFailureCount;
    std::string m_Realm;
    Answer m_Answer = Answer::None;
    NSURLCredential m_Credential;
};
