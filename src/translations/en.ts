<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Calendar</name>
    <message>
        <source>年</source>
        <translation>-</translation>
    </message>
    <message>
        <source>月</source>
        <translation> </translation>
    </message>
</context>
<context>
    <name>CopyTransWindow</name>
    <message>
        <source>自动选择</source>
        <translation>Detect Language</translation>
    </message>
    <message>
        <source>Glossamer划词翻译</source>
        <translation>Select and Translate</translation>
    </message>
    <message>
        <source>原文:</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>翻译中...</source>
        <translation>Translating...</translation>
    </message>
    <message>
        <source>翻译失败，点击重试</source>
        <translation>Translation failed, click to retry</translation>
    </message>
    <message>
        <source>译文:</source>
        <translation>Target:</translation>
    </message>
    <message>
        <source>复制译文</source>
        <translation>Copy Target</translation>
    </message>
    <message>
        <source>查看更多内容&gt;</source>
        <translation>View more Results&gt;</translation>
    </message>
</context>
<context>
    <name>DropSelect</name>
    <message>
        <source>请选择</source>
        <translation>Please Select</translation>
    </message>
</context>
<context>
    <name>HUDLoading</name>
    <message>
        <source>加载中...</source>
        <translation>Loading...</translation>
    </message>
</context>
<context>
    <name>LoginCodeButton</name>
    <message>
        <source>获取验证码</source>
        <translation>Get captcha</translation>
    </message>
    <message>
        <source>s后重新获取</source>
        <translation>s</translation>
    </message>
</context>
<context>
    <name>LoginPage</name>
    <message>
        <source>澄言智书 · 在线机器翻译桌面客户端</source>
        <translation>Norvane Glossamer · online machine translation on your desktop</translation>
    </message>
    <message>
        <source>登录中...</source>
        <translation>Logging in...</translation>
    </message>
</context>
<context>
    <name>MainPage</name>
    <message>
        <source>文本翻译</source>
        <translation>Text Translation</translation>
    </message>
    <message>
        <source>文件翻译</source>
        <translation>Document Translation</translation>
    </message>
    <message>
        <source>我的账号</source>
        <translation>My Account</translation>
    </message>
</context>
<context>
    <name>MainSidebar</name>
    <message>
        <source>用户中心</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>文本翻译</source>
        <translation>Text Translation</translation>
    </message>
    <message>
        <source>文件翻译</source>
        <translation>Document Translation</translation>
    </message>
    <message>
        <source>术语库</source>
        <translation>Glossary</translation>
    </message>
    <message>
        <source>例句库</source>
        <translation>Sentence</translation>
    </message>
    <message>
        <source>划词</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>开启后，划动鼠标选词时会自动提示翻译结果</source>
        <translation>The translation result will be prompted automatically when you select words</translation>
    </message>
    <message>
        <source>开启快捷键:</source>
        <translation>Open Shortcut:</translation>
    </message>
    <message>
        <source>快速翻译快捷键:</source>
        <translation>Quick Trans Shortcut:</translation>
    </message>
    <message>
        <source>更多</source>
        <translation>More</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>吐个槽</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>反馈ZO群</source>
        <translation>Feedback(ZO group)</translation>
    </message>
    <message>
        <source>关于Glossamer</source>
        <translation>About Glossamer</translation>
    </message>
    <message>
        <source>注销</source>
        <translation>Log Out</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>PTextArea</name>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
</context>
<context>
    <name>PinyinDropSelect</name>
    <message>
        <source>请选择</source>
        <translation>Please Select</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>好的</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>术语库</source>
        <translation>Glossary</translation>
    </message>
    <message>
        <source>例句库</source>
        <translation>Example Sentence Library</translation>
    </message>
    <message>
        <source>为继续操作，请在浏览器中访问该地址：</source>
        <translation>To continue, open this address in your browser:</translation>
    </message>
    <message>
        <source>好的，复制地址</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>文件翻译不支持该类型</source>
        <translation>The file type is not supported</translation>
    </message>
    <message>
        <source>划词翻译需开启&lt;b&gt;[辅助功能]授权&lt;/b&gt;</source>
        <translation>Select and Translate requires [Accessibility] authorization enabled</translation>
    </message>
    <message>
        <source>请点击[同意授权]后，在[安全性与隐私]-[隐私]-&lt;font color='#0052d9'&gt;&lt;b&gt;[辅助功能]中勾选Glossamer&lt;/b&gt;&lt;/font&gt;</source>
        <translation>Please click [Agree to Authorize], then check Glossamer in [Security and Privacy]-[Privacy]-[Accessibility]</translation>
    </message>
    <message>
        <source>同意授权</source>
        <translation>Agree to Authorize</translation>
    </message>
    <message>
        <source>不使用划词翻译</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>快捷键冲突：[划词翻译-快捷展示]</source>
        <translation>Shortcut key conflict: [Select and Translate-Quick Display] </translation>
    </message>
    <message>
        <source>快捷键冲突：[划词翻译-开启]</source>
        <translation>Shortcut key conflict: [Select and Translate-On] </translation>
    </message>
    <message>
        <source>可能会影响正常使用，是否重新设置？</source>
        <translation>Reset？</translation>
    </message>
    <message>
        <source>前往设置</source>
        <translation>Go to Setting</translation>
    </message>
    <message>
        <source>忽略</source>
        <translation>Ignore</translation>
    </message>
</context>
<context>
    <name>QuestionWindow</name>
    <message>
        <source>好的</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>RectLoading</name>
    <message>
        <source>加载中...</source>
        <translation>Loading...</translation>
    </message>
</context>
<context>
    <name>RequestService</name>
    <message>
        <source>登录态过期，请重新登录</source>
        <translation>Login expired. Please log in again</translation>
    </message>
    <message>
        <source>网络异常，请检查网络</source>
        <translation>Network exception. Please check your connection and try again</translation>
    </message>
    <message>
        <source>服务器异常，请稍后重试</source>
        <translation>Server is busy now, please retry later</translation>
    </message>
</context>
<context>
    <name>TextTransExampleArea</name>
    <message>
        <source>例句</source>
        <translation>Reference</translation>
    </message>
    <message>
        <source>匹配度：</source>
        <translation>Match rate: </translation>
    </message>
    <message>
        <source>→ 插入编辑框</source>
        <translation>→ Insert edit box</translation>
    </message>
</context>
<context>
    <name>TextTransHistory</name>
    <message>
        <source>历史记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>我是有底线的~</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>复制原文</source>
        <translation>Copy Source</translation>
    </message>
    <message>
        <source>复制译文</source>
        <translation>Copy Target</translation>
    </message>
    <message>
        <source>删除记录</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>TextTransPage</name>
    <message>
        <source>原文</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>请输入要翻译的文字</source>
        <translation>Please input text to translate</translation>
    </message>
    <message>
        <source>译文</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>关闭即时翻译</source>
        <translation>Instant translation off</translation>
    </message>
    <message>
        <source>开启即时翻译</source>
        <translation>Instant translation on</translation>
    </message>
    <message>
        <source>翻译</source>
        <translation>Translate</translation>
    </message>
    <message>
        <source>正在翻译</source>
        <translation>Translating</translation>
    </message>
    <message>
        <source>复制全部</source>
        <translation>Copy all</translation>
    </message>
    <message>
        <source>复制选中</source>
        <translation>Copy selected</translation>
    </message>
    <message>
        <source>文本翻译</source>
        <translation>Text Translation</translation>
    </message>
    <message>
        <source>参考释义</source>
        <translation>Reference</translation>
    </message>
</context>
<context>
    <name>TextTransSourceArea</name>
    <message>
        <source>句子原文</source>
        <translation>Source text</translation>
    </message>
    <message>
        <source>*选中任意词组，查看对应释义</source>
        <translation>*Select to view reference</translation>
    </message>
</context>
<context>
    <name>TextTransTermList</name>
    <message>
        <source>术语</source>
        <translation>Examples</translation>
    </message>
    <message>
        <source>公共术语库</source>
        <translation>External sources</translation>
    </message>
    <message>
        <source>术语库</source>
        <translation>Glossary</translation>
    </message>
    <message>
        <source>→ 插入编辑框</source>
        <translation>→ Insert edit box</translation>
    </message>
</context>
<context>
    <name>TextTransTipPanel</name>
    <message>
        <source>→ 插入编辑框</source>
        <translation>→ Insert edit box</translation>
    </message>
</context>
<context>
    <name>TextTransTypeSelect</name>
    <message>
        <source>自动选择</source>
        <translation>Detect Language</translation>
    </message>
</context>
<context>
    <name>UserBillTableModel</name>
    <message>
        <source>元</source>
        <translation>(CNY)</translation>
    </message>
</context>
<context>
    <name>UserEmailLogin</name>
    <message>
        <source>账号密码登录</source>
        <translation>Account login</translation>
    </message>
    <message>
        <source>推荐使用&lt;font color='#000000'&gt;社交账号&lt;/font&gt;登录，防止盗号</source>
        <translation>It is recommended to log in with &lt;font color='#000000'&gt;social account&lt;/font&gt;</translation>
    </message>
    <message>
        <source>推荐使用&lt;font color='#0052d9'&gt;社交账号&lt;/font&gt;登录，防止盗号</source>
        <translation>It is recommended to log in with &lt;font color='#0052d9'&gt;social account&lt;/font&gt;</translation>
    </message>
    <message>
        <source>支持用户名/邮箱登录</source>
        <translation>Username/Email</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>下次自动登录</source>
        <translation>Remember me</translation>
    </message>
    <message>
        <source>忘记密码？</source>
        <translation>Forgot password</translation>
    </message>
    <message>
        <source>注册新账号</source>
        <translation>Sign up</translation>
    </message>
    <message>
        <source>意见反馈</source>
        <translation>Send feedback</translation>
    </message>
</context>
<context>
    <name>UserForgetPanel</name>
    <message>
        <source>邮箱</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>验证码</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>重置密码</source>
        <translation>Reset Password</translation>
    </message>
    <message>
        <source>返回登录</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>重置密码成功</source>
        <translation>Reset Password success</translation>
    </message>
    <message>
        <source>您已成功重置密码。</source>
        <translation> </translation>
    </message>
    <message>
        <source>将返回登录界面，继续澄言智书之旅！</source>
        <translation>Explore with Norvane Glossamer</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>UserInfoCtrl</name>
    <message>
        <source>我自己</source>
        <translation>Myself only</translation>
    </message>
</context>
<context>
    <name>UserLoginCtrl</name>
    <message>
        <source>登录失败</source>
        <translation>Login failed</translation>
    </message>
    <message>
        <source>请输入用户名</source>
        <translation>Please input Username</translation>
    </message>
    <message>
        <source>请输入邮箱</source>
        <translation>Please input Email</translation>
    </message>
    <message>
        <source>请输入验证码</source>
        <translation>Please input Code</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Please input Password</translation>
    </message>
    <message>
        <source>请输入用户名/邮箱</source>
        <translation>Please input Username/Email</translation>
    </message>
    <message>
        <source>两次密码不一致，请重新输入</source>
        <translation>Passwords do not match</translation>
    </message>
    <message>
        <source>密码修改失败</source>
        <translation>Reset Password failed</translation>
    </message>
</context>
<context>
    <name>UserLoginPanel</name>
    <message>
        <source>社交账号登录</source>
        <translation>Social account login</translation>
    </message>
</context>
<context>
    <name>UserRegisterPanel</name>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>验证码</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>注册</source>
        <translation>Sign up</translation>
    </message>
    <message>
        <source>返回登录</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>注册成功</source>
        <translation>SignUp Success</translation>
    </message>
    <message>
        <source>欢迎使用诺凡澄言智书，您已注册成功。</source>
        <translation>Welcome!</translation>
    </message>
    <message>
        <source>将返回登录界面，开始澄言智书之旅！</source>
        <translation>Explore with Norvane Glossamer</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>窗口</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>文本翻译</source>
        <translation>Text Translation</translation>
    </message>
    <message>
        <source>文件翻译</source>
        <translation>Document Translation</translation>
    </message>
    <message>
        <source>术语库</source>
        <translation>Glossary</translation>
    </message>
    <message>
        <source>例句库</source>
        <translation>Sentence</translation>
    </message>
    <message>
        <source>我的账号</source>
        <translation>My Account</translation>
    </message>
    <message>
        <source>功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>划词翻译</source>
        <translation>Select and Translate</translation>
    </message>
    <message>
        <source>划词翻译自定义</source>
        <translation>Select Setting</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>吐个槽</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>反馈ZO群</source>
        <translation>Feedback(ZO Group)</translation>
    </message>
</context>
</TS>
