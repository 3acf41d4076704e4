#pragma once
// The responses of one request, one record per transmission (the first and each followed
// redirect), under label WebRequest. A record's headers fold a repeated name into one entry.
// Records stay where they were made: the transport writes into the last one while it runs.
#include "Modules/VorunWebRequest/HeaderHelper.h"

#include <cstdint>

class StatusHelper
{
  public:
    virtual ~StatusHelper() = default;

    virtual int64_t GetStatusCode() const { return m_StatusCode; }
    virtual void SetStatusCode(int64_t status) { m_StatusCode = status; }
    virtual bool IsErrorStatus() const { return m_StatusCode >= 400; }
    // False for a redirect and for 100 and 101.
    virtual bool IsFinalStatus() const;
    // 300-308 but not 304 or 306.
    virtual bool IsRedirectStatus() const;

    HeaderHelper& GetHeaders() { return m_Headers; }
    const HeaderHelper& GetHeaders() const { return m_Headers; }

  private:
    int64_t m_StatusCode = 0;
    HeaderHelper m_Headers;
};

class ResponseHelper
{
  public:
    ResponseHelper();
    ~ResponseHelper();
    ResponseHelper(const ResponseHelper&) = delete;
    ResponseHelper& operator=(const ResponseHelper&) = delete;

    // Appends an empty record and returns it.
    StatusHelper& AddResponse();
    // The last record, or null before the first transmission.
    StatusHelper* GetLastResponse() const { return m_Responses.empty() ? nullptr : m_Responses.back(); }
    size_t size() const { return m_Responses.size(); }

  private:
    dynamic_array<StatusHelper*> m_Responses;
};
