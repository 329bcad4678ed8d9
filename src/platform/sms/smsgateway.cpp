/*
 * Opens the gateway library on first use and forwards each call to the function resolved from it.
 * Every call goes through load(), which returns at once once the library is held. call() passes
 * each text as a temporary UTF-8 buffer that lives until the library function returns.
 * resultMessage() maps the returned codes, including the -1 of a failed load, to the texts shown
 * to the user.
 */
#include "platform/sms/smsgateway.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <dlfcn.h>
#include <map>

QString SmsGateway::defaultPath() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(libraryName));
}

SmsGateway::SmsGateway(const QString &path) : m_path(path) {}

SmsGateway::~SmsGateway() {
  if (m_handle)
    dlclose(m_handle);
}

bool SmsGateway::load() {
  if (m_handle)
    return true;
  // Checking that the file exists first gives a separate message for a missing file, apart from
  // one that dlopen rejects.
  if (!QFileInfo::exists(m_path)) {
    m_error = QStringLiteral("找不到短信网关动态库：%1").arg(QDir::toNativeSeparators(m_path));
    return false;
  }
  // RTLD_NOW resolves all of the library's symbols while opening, so an unresolved dependency
  // fails here and not in the middle of a send. RTLD_LOCAL keeps its symbols out of later lookups.
  void *h = dlopen(QFile::encodeName(m_path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    m_error = QStringLiteral("无法打开短信网关动态库：%1").arg(QString::fromLocal8Bit(dlerror()));
    return false;
  }
  auto sym = [h](const char *name) { return dlsym(h, name); };
  m_register = reinterpret_cast<Fn10>(sym("Register"));
  m_unregister = reinterpret_cast<Fn1>(sym("UnRegister"));
  m_send = reinterpret_cast<Fn4>(sym("SendSMS"));
  m_sendScheduled = reinterpret_cast<Fn4>(sym("SendScheSMS"));
  m_balance = reinterpret_cast<FnBalance>(sym("GetBalance"));
  // All five functions are needed. On any gap the handle is closed and m_handle stays null, so the
  // next call tries the whole load again.
  if (!m_register || !m_unregister || !m_send || !m_sendScheduled || !m_balance) {
    dlclose(h);
    m_error = QStringLiteral("短信网关动态库缺少函数：%1").arg(QDir::toNativeSeparators(m_path));
    return false;
  }
  // The handle is stored only after every function was found. That is what lets later calls return
  // early at the top of load().
  m_handle = h;
  m_error.clear();
  return true;
}

int SmsGateway::Register(const QString &serial, const QString &password, const QString &company,
                         const QString &contact, const QString &phone, const QString &mobile, const QString &email,
                         const QString &fax, const QString &address, const QString &postCode) {
  return call(&SmsGateway::m_register, serial, password, company, contact, phone, mobile, email, fax, address,
              postCode);
}

int SmsGateway::UnRegister(const QString &serial) { return call(&SmsGateway::m_unregister, serial); }

int SmsGateway::SendSMS(const QString &serial, const QString &mobiles, const QString &content,
                        const QString &priority) {
  return call(&SmsGateway::m_send, serial, mobiles, content, priority);
}

int SmsGateway::SendScheSMS(const QString &serial, const QString &mobiles, const QString &content,
                            const QString &sendTime) {
  return call(&SmsGateway::m_sendScheduled, serial, mobiles, content, sendTime);
}

int SmsGateway::GetBalance(const QString &serial, QString *balance) {
  if (!load())
    return -1;
  // One spare byte so a library that fills all ten still leaves a terminator.
  char buf[11];
  std::memset(buf, 0, sizeof buf);
  // This call does not go through call() because the library writes into the buffer. The serial's
  // UTF-8 temporary lives until the call returns.
  const int rc = m_balance(serial.toUtf8().constData(), buf);
  if (balance)
    *balance = rc == 1 ? QString::fromUtf8(buf, qstrnlen(buf, 10)) : QString();
  return rc;
}

QString SmsGateway::resultMessage(int code) {
  static const std::map<int, const char *> texts = {
      {1, "成功!"},
      {0, "失败!"},
      {2, "服务器返回:重复登录，如在同一TCP/IP连接中连续两次以上请求登录"},
      {3, "服务器返回:连接过多，指单个节点要求同时建立的连接数过多"},
      {4, "服务器返回:参数格式错，指命令中参数值与参数类型不符或与协议规定的范围不符"},
      {7, "服务器返回:消息ID错"},
      {8, "服务器返回:信息长度错"},
      {9, "服务器返回:指令操作失败"},
      {10, "服务器返回:客户端注册失败"},
      {11, "服务器返回:企业信息注册失败"},
      {12, "服务器返回:查询余额失败"},
      {13, "服务器返回:充值失败"},
      {14, "服务器返回:手机转移失败"},
      {15, "服务器返回:手机扩展转移失败"},
      {16, "服务器返回:取消转移失败"},
      {17, "服务器返回:发送信息失败"},
      {18, "服务器返回:发送定时信息失败 序列号非法或者余额不足"},
      {19, "服务器返回:接收短信失败"},
      {20, "服务器返回:审核失败"},
      {21, "服务器返回:审核失败"},
      {22, "服务器返回:注销失败"},
      {23, "服务器返回:注册号码不存在"},
      {24, "服务器返回:注册号码未注册"},
      {25, "服务器返回:注册号码密码修改失败"},
      {26, "服务器返回:获取代理信息错误"},
      {27, "服务器返回:查询单条短信费用错误码"},
      {100, "序列号码为空或无效"},
      {101, "网络故障"},
      {102, "其它故障"},
      {103, "注册企业基本信息失败，当软件注册号码注册成功,但整体还是失败，要重新注册"},
      {104, "注册信息填写不完整"},
      {105, "参数指针为空"},
      {106, "卡号或密码为空或无效"},
      {107, "手机号码为空或分割无效"},
      {108, "手机号码分割符号不正确"},
      {109, "部分手机号码不正确，已删除，其余手机号码被发送"},
      {110, "短信内容为空或超长（70个汉字）"},
      {111, "附加号码过长（8位）"},
      {112, "定时时间为空或格式不正确"},
      {113, "定时时间为空或格式不正确"},
      {114, "得到标识错误"},
      {122, "接口调用异常"},
      {125, "初始化通讯SOCKET失败"},
      {126, "获取响应值失败"},
      {201, "计费失败，请充值"},
      {999, "函数调用频率过快"},
      {-1, "加载 EUCPComm.DLL 动态库失败"},
  };
  // A code that is not in the table, such as 5, gives "其它错误值: 5".
  auto it = texts.find(code);
  if (it != texts.end())
    return QString::fromUtf8(it->second);
  return QStringLiteral("其它错误值: ") + QString::number(code);
}
