/* A stand-in SMS gateway library for the tests. Every call appends one line
 * to the file named by FAKESMS_LOG: the function name and its arguments,
 * separated by tabs. The result code of a function comes from the variable
 * FAKESMS_<function> (default 1); GetBalance writes FAKESMS_BALANCE. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static void record(const char *name, int n, ...) {
  const char *path = getenv("FAKESMS_LOG");
  if (!path)
    return;
  FILE *f = fopen(path, "a");
  if (!f)
    return;
  fputs(name, f);
  va_list ap;
  va_start(ap, n);
  for (int i = 0; i < n; ++i) {
    const char *s = va_arg(ap, const char *);
    fputc('\t', f);
    fputs(s ? s : "(null)", f);
  }
  va_end(ap);
  fputc('\n', f);
  fclose(f);
}

static int result(const char *name) {
  char var[64];
  snprintf(var, sizeof var, "FAKESMS_%s", name);
  const char *v = getenv(var);
  return v ? atoi(v) : 1;
}

EXPORT int Register(const char *serial, const char *password, const char *company, const char *contact,
                    const char *phone, const char *mobile, const char *email, const char *fax, const char *address,
                    const char *postCode) {
  record("Register", 10, serial, password, company, contact, phone, mobile, email, fax, address, postCode);
  return result("Register");
}

EXPORT int UnRegister(const char *serial) {
  record("UnRegister", 1, serial);
  return result("UnRegister");
}

EXPORT int SendSMS(const char *serial, const char *mobiles, const char *content, const char *priority) {
  record("SendSMS", 4, serial, mobiles, content, priority);
  return result("SendSMS");
}

EXPORT int SendScheSMS(const char *serial, const char *mobiles, const char *content, const char *sendTime) {
  record("SendScheSMS", 4, serial, mobiles, content, sendTime);
  return result("SendScheSMS");
}

EXPORT int GetBalance(const char *serial, char *balance) {
  record("GetBalance", 1, serial);
  const char *v = getenv("FAKESMS_BALANCE");
  if (v)
    memcpy(balance, v, strnlen(v, 10));
  return result("GetBalance");
}
