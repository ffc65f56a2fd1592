<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AboutMain</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>版本 </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>有新版本</source>
        <translation>New Version Available</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>进入官网</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>获取闪退日志</source>
        <translation>Crash Logs</translation>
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
        <source>Glossamer 版权所有，保留一切权利</source>
        <translation>Copyright Glossamer. All rights reserved.</translation>
    </message>
</context>
<context>
    <name>AppEventFilter</name>
    <message>
        <source>登录链接已失效，请重新登录</source>
        <translation>The sign-in link has expired. Please start signing in again</translation>
    </message>
</context>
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
    <name>DesktopMenus</name>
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
<context>
    <name>DropSelect</name>
    <message>
        <source>请选择</source>
        <translation>Please Select</translation>
    </message>
</context>
<context>
    <name>FileQuickTransPop</name>
    <message>
        <source>快速文件翻译</source>
        <translation>Fast Document Translation</translation>
    </message>
    <message>
        <source>文件名称：</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>文件路径：</source>
        <translation>File Path:</translation>
    </message>
    <message>
        <source>翻译方向：</source>
        <translation>Direction:</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>FileTransCtrl</name>
    <message>
        <source>文件名无效</source>
        <translation>Invalid file name</translation>
    </message>
    <message>
        <source>无法获取翻译进度</source>
        <translation>Translation progress unavailable</translation>
    </message>
    <message>
        <source>文件翻译失败</source>
        <translation>Document translate failed</translation>
    </message>
    <message>
        <source>文件不存在或无法读取</source>
        <translation>The file does not exist or cannot be read</translation>
    </message>
    <message>
        <source>文件翻译不支持该类型</source>
        <translation>The file type is not supported</translation>
    </message>
    <message>
        <source>重复提交翻译任务，是否继续？</source>
        <translation>Translation task submitted repeatedly. Continue? </translation>
    </message>
    <message>
        <source>翻译文件：%1</source>
        <translation>File：%1</translation>
    </message>
    <message>
        <source>确认删除该文件吗？</source>
        <translation>Confirm deletion of this file?</translation>
    </message>
    <message>
        <source>文件：%1（%2）</source>
        <translation>File:%1(%2)</translation>
    </message>
    <message>
        <source>删除后不可恢复</source>
        <translation>File deletion is not recoverable</translation>
    </message>
    <message>
        <source>翻译文件内容缺失</source>
        <translation>The translated file has no content</translation>
    </message>
    <message>
        <source>翻译文件内容无效</source>
        <translation>The translated file's content is invalid</translation>
    </message>
    <message>
        <source>保存翻译文件失败</source>
        <translation>Save file failed</translation>
    </message>
    <message>
        <source>不支持的文件类型：%1</source>
        <translation>Unsupported file type: %1</translation>
    </message>
    <message>
        <source>翻译文件保存成功</source>
        <translation>Save file successfully</translation>
    </message>
</context>
<context>
    <name>FileTransHistory</name>
    <message>
        <source>文档翻译记录</source>
        <translation>Document translation history</translation>
    </message>
</context>
<context>
    <name>FileTransPage</name>
    <message>
        <source>请先选择翻译方向</source>
        <translation>Please select the translation direction first</translation>
    </message>
    <message>
        <source>请选择翻译方向</source>
        <translation>Please select the translation direction first</translation>
    </message>
    <message>
        <source>原文</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>译文</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>单击或拖放文件进行翻译</source>
        <translation>Browse your computer or drag your document to translate</translation>
    </message>
    <message>
        <source>可同时选择多个文件</source>
        <translation>Multiple files can be uploaded per time</translation>
    </message>
    <message>
        <source>支持格式：docx pptx pdf png jpeg txt xlsx markdown html</source>
        <translation>Upload a docx pptx pdf png jpeg txt xlsx markdown or html</translation>
    </message>
    <message>
        <source>文件限制：单文件(docx/xlsx/html/markdown)800万字符、有页数的(docx/pdf/pptx)300页、文本文件(txt)10MB、二进制文件(pdf/docx/pptx/xlsx)40MB</source>
        <translation>File limits: 8 million characters for single files (docx/xlsx/html/markdown), 300 pages for paged files (docx/pdf/pptx), 10 MB for text files (txt), 40 MB for binary files (pdf/docx/pptx/xlsx)</translation>
    </message>
    <message>
        <source>文件下载中...</source>
        <translation>File downloading...</translation>
    </message>
    <message>
        <source>文件删除中...</source>
        <translation>File deleting...</translation>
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
        <source>本地数据无法保存</source>
        <translation>Local data cannot be saved</translation>
    </message>
    <message>
        <source>本地数据暂时无法保存</source>
        <translation>Local data cannot be saved for now</translation>
    </message>
    <message>
        <source>数据文件夹无法创建；本次运行的设置和历史记录不会保留：%1</source>
        <translation>The data folder cannot be created; settings and history of this run will not be kept: %1</translation>
    </message>
    <message>
        <source>数据库文件是只读的；本次运行的设置和历史记录不会保留，上次运行的历史记录也无法清除：%1</source>
        <translation>The database file is read-only; settings and history of this run will not be kept, and the last run's history cannot be removed: %1</translation>
    </message>
    <message>
        <source>数据文件夹是只读的；本次运行的设置和历史记录不会保留，上次运行的历史记录也无法清除：%1</source>
        <translation>The data folder is read-only; settings and history of this run will not be kept, and the last run's history cannot be removed: %1</translation>
    </message>
    <message>
        <source>数据库文件无法读取，也无法移到一旁；本次运行的设置和历史记录不会保留：%1</source>
        <translation>The database file cannot be read and cannot be moved aside; settings and history of this run will not be kept: %1</translation>
    </message>
    <message>
        <source>数据文件夹是只读的，无法在其中创建数据库文件；本次运行的设置和历史记录不会保留：%1</source>
        <translation>The data folder is read-only and no database file can be created in it; settings and history of this run will not be kept: %1</translation>
    </message>
    <message>
        <source>数据文件夹无法打开；本次运行的设置和历史记录不会保留，上次运行的历史记录也无法清除：%1</source>
        <translation>The data folder cannot be opened; settings and history of this run will not be kept, and the last run's history cannot be removed: %1</translation>
    </message>
    <message>
        <source>数据库文件无法打开；本次运行的设置和历史记录不会保留，上次运行的历史记录也无法清除：%1</source>
        <translation>The database file cannot be opened; settings and history of this run will not be kept, and the last run's history cannot be removed: %1</translation>
    </message>
    <message>
        <source>数据库文件正被另一个程序使用；本次运行的设置和历史记录不会保留：%1</source>
        <translation>The database file is in use by another program; settings and history of this run will not be kept: %1</translation>
    </message>
    <message>
        <source>数据库文件的位置上不是普通文件；本次运行的设置和历史记录不会保留：%1</source>
        <translation>What lies in the database file's place is not a regular file; settings and history of this run will not be kept: %1</translation>
    </message>
    <message>
        <source>数据库文件在运行中被移走或替换；本次运行的更改只保留到程序退出：%1</source>
        <translation>The database file was moved or replaced while the program ran; the changes of this run are kept only until the program ends: %1</translation>
    </message>
    <message>
        <source>设置无法保存</source>
        <translation>Settings cannot be saved</translation>
    </message>
    <message>
        <source>设置文件无法写入，更改在下次启动后不会保留：%1</source>
        <translation>The settings file cannot be written; changes will not be kept after a restart: %1</translation>
    </message>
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
        <source>版本信息校验失败</source>
        <translation>Check version failed</translation>
    </message>
    <message>
        <source>检查异常</source>
        <translation>Check version failed</translation>
    </message>
    <message>
        <source>保存翻译文件</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>正在翻译</source>
        <translation>Translating</translation>
    </message>
    <message>
        <source>正在准备</source>
        <translation>Being prepared</translation>
    </message>
    <message>
        <source>将开始解析文件</source>
        <translation>File parsing will start</translation>
    </message>
    <message>
        <source>解析文件格式</source>
        <translation>Parsing the file format</translation>
    </message>
    <message>
        <source>转换文件格式</source>
        <translation>Converting the file format</translation>
    </message>
    <message>
        <source>抽取待翻译内容</source>
        <translation>Extracting content to be translated</translation>
    </message>
    <message>
        <source>等待进入翻译队列</source>
        <translation>In queue for translating</translation>
    </message>
    <message>
        <source>完成翻译队列</source>
        <translation>Complete the translation queue</translation>
    </message>
    <message>
        <source>生成译文内容</source>
        <translation>Generate translation results</translation>
    </message>
    <message>
        <source>合成目标格式</source>
        <translation>Composing target format</translation>
    </message>
    <message>
        <source>导出目标文件</source>
        <translation>Export target files</translation>
    </message>
    <message>
        <source>出错退出（文件超出限制）</source>
        <translation>Exit with error(File exceeds limit)</translation>
    </message>
    <message>
        <source>出错退出</source>
        <translation>Exit with error</translation>
    </message>
    <message>
        <source>自动翻译成功</source>
        <translation>Automatic translation succeeded</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>正在人工翻译</source>
        <translation>Manual translation in progress</translation>
    </message>
    <message>
        <source>人工翻译完成</source>
        <translation>Manual translation completed</translation>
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
    <message>
        <source>划词翻译无法开启</source>
        <translation>Select and Translate cannot be turned on</translation>
    </message>
    <message>
        <source>X 服务器未提供 RECORD 扩展，划词翻译需要借助它感知鼠标选中的文字。在 Wayland 会话中，划词翻译只能用于经由 XWayland 运行的程序。</source>
        <translation>The X server does not offer the RECORD extension, which Select and Translate needs to notice text selected with the mouse. In a Wayland session, Select and Translate works only with applications that run through XWayland.</translation>
    </message>
    <message>
        <source>数据库文件无法打开或创建（例如它是指向不存在位置的链接）；本次运行的设置和历史记录不会保留：%1</source>
        <translation>The database file can be neither opened nor created (it may be a link to a place that does not exist); settings and history of this run will not be kept: %1</translation>
    </message>
    <message>
        <source>数据库文件正被另一个程序占用；本次运行的更改会在它释放文件后写入，退出时仍被占用的话，设置的更改会在下次启动时写入：%1</source>
        <translation>The database file is held by another program; the changes of this run will be written once it lets go of the file, and if it still holds it when you quit, the changed settings will be written at the next start: %1</translation>
    </message>
    <message>
        <source>数据库文件现在无法写入（磁盘可能已满）；本次运行的更改会保留，并在可以写入时写入，退出时仍无法保留的更改会告诉你有多少：%1</source>
        <translation>The database file cannot be written now (the disk may be full); the changes of this run are kept and will be written once it can be; when you quit, you will be told how many could not be kept: %1</translation>
    </message>
    <message>
        <source>数据库文件在运行中被另一个程序改动或已损坏；本次运行的更改只保留到程序退出：%1</source>
        <translation>The database file was changed by another program or damaged during the run; the changes of this run are kept only until you quit: %1</translation>
    </message>
    <message>
        <source>数据库文件拒绝了本次运行的一项更改（上次运行留下的记录与它冲突）；这项更改只保留到程序退出：%1</source>
        <translation>The database file refused a change of this run (a record left by the last run conflicts with it); that change is kept only until you quit: %1</translation>
    </message>
    <message>
        <source>本地数据未能保存</source>
        <translation>Local data was not saved</translation>
    </message>
    <message>
        <source>数据库文件无法写入（磁盘可能已满），本次运行未能保存的更改共 %1 项。文件：%2</source>
        <translation>The database file cannot be written (the disk may be full). Changes of this run that could not be saved: %1. The file: %2</translation>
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
    <name>RepoAddGroupPop</name>
    <message>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>语言方向：</source>
        <translation>Language direction:</translation>
    </message>
    <message>
        <source>可双向使用：</source>
        <translation>In both directions:</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>请填写此项</source>
        <translation>Please fill in this field</translation>
    </message>
</context>
<context>
    <name>RepoAddPairPop</name>
    <message>
        <source>原文：</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>译文：</source>
        <translation>Target:</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>请填写此项</source>
        <translation>Please fill in this field</translation>
    </message>
</context>
<context>
    <name>RepoCtrl</name>
    <message>
        <source>删除后不可恢复</source>
        <translation>File deletion is not recoverable</translation>
    </message>
</context>
<context>
    <name>RepoPage</name>
    <message>
        <source>可反向使用</source>
        <translation>In both directions</translation>
    </message>
    <message>
        <source>不可反向使用</source>
        <translation>No both directions</translation>
    </message>
    <message>
        <source>谁可以查看/编辑：</source>
        <translation>Who can view/edit</translation>
    </message>
    <message>
        <source>仅我自己</source>
        <translation>Myself only</translation>
    </message>
    <message>
        <source>显示空格</source>
        <translation>Render Whitespace</translation>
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
        <source>编辑修改</source>
        <translation>Edit Example</translation>
    </message>
    <message>
        <source>上一个</source>
        <translation>Pre</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>句段</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>原文：</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>译文：</source>
        <translation>Target:</translation>
    </message>
</context>
<context>
    <name>RequestService</name>
    <message>
        <source>服务器拒绝了该请求</source>
        <translation>The server refused the request</translation>
    </message>
    <message>
        <source>服务器返回了错误</source>
        <translation>The server answered with an error</translation>
    </message>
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
    <name>SettingCopyTransPanel</name>
    <message>
        <source>是否开启</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>开启后，划动鼠标选词时会自动提示翻译结果</source>
        <translation>The translation result will be prompted automatically when you select words</translation>
    </message>
    <message>
        <source>快捷展示结果</source>
        <translation>Quick display result</translation>
    </message>
    <message>
        <source>开启后，无需点击图标，只需悬停即可展示结果</source>
        <translation>Once turned on, you don't need to click on the icon, just hover to show the results</translation>
    </message>
    <message>
        <source>智能换行</source>
        <translation>Smart merge line</translation>
    </message>
    <message>
        <source>开启后会自动折叠多余换行</source>
        <translation>When turned on, extra line breaks will be automatically folded</translation>
    </message>
    <message>
        <source>窗口距离光标位置</source>
        <translation>Window position</translation>
    </message>
    <message>
        <source>右上角</source>
        <translation>Right-Top</translation>
    </message>
    <message>
        <source>右下角</source>
        <translation>Right-Bottom</translation>
    </message>
    <message>
        <source>左上角</source>
        <translation>Left-Top</translation>
    </message>
    <message>
        <source>左下角</source>
        <translation>Left-Bottom</translation>
    </message>
    <message>
        <source>窗口远离光标距离</source>
        <translation>Window distance</translation>
    </message>
    <message>
        <source>近</source>
        <translation>1X</translation>
    </message>
    <message>
        <source>远</source>
        <translation>2X</translation>
    </message>
    <message>
        <source>超远</source>
        <translation>3X</translation>
    </message>
    <message>
        <source>开启快捷键</source>
        <translation>Open Shortcut</translation>
    </message>
    <message>
        <source>快速翻译快捷键</source>
        <translation>Quick Trans Shortcut</translation>
    </message>
</context>
<context>
    <name>SettingHotkeyRow</name>
    <message>
        <source>无法使用这个组合键，它可能已被其他程序占用</source>
        <translation>This key combination cannot be used; another application may have taken it</translation>
    </message>
</context>
<context>
    <name>SettingMain</name>
    <message>
        <source>设置</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>通用</source>
        <translation>General</translation>
    </message>
    <message>
        <source>划词翻译</source>
        <translation>Select and Translate</translation>
    </message>
</context>
<context>
    <name>SettinngGeneralPanel</name>
    <message>
        <source>语言</source>
        <translation>Languages</translation>
    </message>
    <message>
        <source>字体大小</source>
        <translation>Font Size</translation>
    </message>
    <message>
        <source>小</source>
        <translation>Small</translation>
    </message>
    <message>
        <source>大</source>
        <translation>Large</translation>
    </message>
    <message>
        <source>缓存</source>
        <translation>Cache</translation>
    </message>
    <message>
        <source>清理全部缓存</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>更改语言需要重新启动Glossamer才能生效</source>
        <translation>Restarting Glossamer is required before the new language setting can take effect</translation>
    </message>
    <message>
        <source>现在重启</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SuggestUtil</name>
    <message>
        <source>公共句库</source>
        <translation>Common</translation>
    </message>
</context>
<context>
    <name>TermAddGroupPop</name>
    <message>
        <source>创建术语库</source>
        <translation>Create glossary</translation>
    </message>
    <message>
        <source>术语库名称</source>
        <translation>Glossary name</translation>
    </message>
</context>
<context>
    <name>TermAddPairPop</name>
    <message>
        <source>修改术语</source>
        <translation>Edit terminology</translation>
    </message>
    <message>
        <source>创建术语</source>
        <translation>Create terminology</translation>
    </message>
    <message>
        <source>请输入术语原文</source>
        <translation>Please input Source</translation>
    </message>
    <message>
        <source>请输入术语译文</source>
        <translation>Please input Target</translation>
    </message>
</context>
<context>
    <name>TermCtrl</name>
    <message>
        <source>确认删除该术语库吗？</source>
        <translation>Confirm deletion of glossary?</translation>
    </message>
    <message>
        <source>术语库：%1</source>
        <translation>Glossary:%1</translation>
    </message>
    <message>
        <source>确认删除当前术语吗？</source>
        <translation>Confirm deletion of terminology?</translation>
    </message>
    <message>
        <source>术语删除后不可恢复</source>
        <translation>Deletion is not recoverable</translation>
    </message>
</context>
<context>
    <name>TermPage</name>
    <message>
        <source>术语库</source>
        <translation>Glossary</translation>
    </message>
    <message>
        <source>*创建的术语对将在后续译文中进行直接替换</source>
        <translation>*Terminology will be replaced directly in the translation</translation>
    </message>
    <message>
        <source>术语库查询中...</source>
        <translation>Searching...</translation>
    </message>
    <message>
        <source>暂无匹配术语库</source>
        <translation>No matching glossary</translation>
    </message>
    <message>
        <source>暂无术语库</source>
        <translation>No glossary</translation>
    </message>
    <message>
        <source>术语对：</source>
        <translation>Terminology:</translation>
    </message>
    <message>
        <source>添加术语</source>
        <translation>Create Terminology</translation>
    </message>
    <message>
        <source>删除术语</source>
        <translation>Delete Terminology</translation>
    </message>
    <message>
        <source>暂无术语</source>
        <translation>No terminology</translation>
    </message>
    <message>
        <source>暂未选择术语库</source>
        <translation>No matching glossary</translation>
    </message>
</context>
<context>
    <name>TermSentAddGroupPop</name>
    <message>
        <source>创建例句库</source>
        <translation>Create example sentence library</translation>
    </message>
    <message>
        <source>例句库名称</source>
        <translation>Library name</translation>
    </message>
</context>
<context>
    <name>TermSentAddSentPop</name>
    <message>
        <source>修改例句</source>
        <translation>Edit example</translation>
    </message>
    <message>
        <source>创建例句</source>
        <translation>Create example</translation>
    </message>
    <message>
        <source>请输入例句原文</source>
        <translation>Please input Source</translation>
    </message>
    <message>
        <source>请输入例句译文</source>
        <translation>Please input Target</translation>
    </message>
</context>
<context>
    <name>TermSentCtrl</name>
    <message>
        <source>确认删除该例句库吗？</source>
        <translation>Confirm deletion of this example sentence library?</translation>
    </message>
    <message>
        <source>例句库：%1</source>
        <translation>Sentence:%1</translation>
    </message>
    <message>
        <source>确认删除当前例句吗？</source>
        <translation>Confirm deletion of this example?</translation>
    </message>
    <message>
        <source>例句删除后不可恢复</source>
        <translation>Deletion is not recoverable</translation>
    </message>
</context>
<context>
    <name>TermSentPage</name>
    <message>
        <source>例句库</source>
        <translation>Example Sentence Library</translation>
    </message>
    <message>
        <source>*创建的例句对将在后续译文中根据匹配相似度进行智能融合</source>
        <translation>*Examples integrate intelligence into the translation</translation>
    </message>
    <message>
        <source>例句库查询中...</source>
        <translation>Searching...</translation>
    </message>
    <message>
        <source>暂无匹配例句库</source>
        <translation>No matching library</translation>
    </message>
    <message>
        <source>暂无例句库</source>
        <translation>No library</translation>
    </message>
    <message>
        <source>例句对：</source>
        <translation>Sentences:</translation>
    </message>
    <message>
        <source>添加例句</source>
        <translation>Create Example</translation>
    </message>
    <message>
        <source>删除例句</source>
        <translation>Delete Example</translation>
    </message>
    <message>
        <source>暂无例句</source>
        <translation>No example</translation>
    </message>
    <message>
        <source>暂未选择例句库</source>
        <translation>No matching example</translation>
    </message>
</context>
<context>
    <name>TextTransExampleArea</name>
    <message>
        <source>例句</source>
        <translation>Example sentences</translation>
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
    <message>
        <source>修改译文</source>
        <translation>Edit Translation</translation>
    </message>
</context>
<context>
    <name>TextTransSmartEditor</name>
    <message>
        <source>机翻译文</source>
        <translation>Machine translation</translation>
    </message>
    <message>
        <source>*根据输入推荐新的机翻译文 | 记住译文触发自学习并作用于后续句子</source>
        <translation>*Interactive MT prompts and autocompletes while editing | TM integration and effective for later segments</translation>
    </message>
    <message>
        <source>↓采用机翻</source>
        <translation>↓Adopt machine translation</translation>
    </message>
    <message>
        <source>清空译文</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>确认修改</source>
        <translation>Confirm modifications</translation>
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
        <translation>Terms</translation>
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
    <name>UpdateWindow</name>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>检查更新中...</source>
        <translation>Checking for updates...</translation>
    </message>
    <message>
        <source>您使用的就是最新版本！</source>
        <translation> You're up-to-date</translation>
    </message>
    <message>
        <source>当前版本：</source>
        <translation>Current version:</translation>
    </message>
    <message>
        <source>请检查当前网络是否正常</source>
        <translation>Check to see if the device is on the network and try again</translation>
    </message>
    <message>
        <source>好的</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>发现新版本：</source>
        <translation>New version:</translation>
    </message>
    <message>
        <source>版本更新内容：</source>
        <translation>Update content:</translation>
    </message>
    <message>
        <source>稍后提示</source>
        <translation>Prompt later</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>前往更新</source>
        <translation>Update</translation>
    </message>
</context>
<context>
    <name>UserAddGroupActionPop</name>
    <message>
        <source>新建工作组</source>
        <translation>Create a new work group</translation>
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
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>工作组名称</source>
        <translation>Work Group Name</translation>
    </message>
    <message>
        <source>工作组名称长度限制4-50个字符</source>
        <translation>Workgroup name length limited to 4-50 characters</translation>
    </message>
    <message>
        <source>管理员：</source>
        <translation>Admin:</translation>
    </message>
</context>
<context>
    <name>UserAddGroupMemActionPop</name>
    <message>
        <source>新增用户/IP成员</source>
        <translation>Add user/ip member</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>成员类型：</source>
        <translation>Member type:</translation>
    </message>
    <message>
        <source>用户成员</source>
        <translation>User member</translation>
    </message>
    <message>
        <source>IP成员</source>
        <translation>IP member</translation>
    </message>
    <message>
        <source>请输入IP</source>
        <translation>Please input ip</translation>
    </message>
    <message>
        <source>请输入合法的IPv4地址</source>
        <translation>Please input a Legal IPv4 Address</translation>
    </message>
    <message>
        <source>注意：将自动成为该IP列表的所有用户的默认账单主体，请谨慎操作</source>
        <translation>Note: Please be aware that it will automatically become the default billing subject for all users of this IP list</translation>
    </message>
    <message>
        <source>用户名：</source>
        <translation>Username:</translation>
    </message>
    <message>
        <source>请输入用户名</source>
        <translation>Please input Username</translation>
    </message>
    <message>
        <source>IP地址：</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>请填写此项</source>
        <translation>Please fill in this field</translation>
    </message>
</context>
<context>
    <name>UserBill</name>
    <message>
        <source>账单</source>
        <translation>Billing</translation>
    </message>
    <message>
        <source>账单主体</source>
        <translation>Subscriber</translation>
    </message>
    <message>
        <source>我自己</source>
        <translation>Me</translation>
    </message>
    <message>
        <source>粒度</source>
        <translation>Billing cycle</translation>
    </message>
    <message>
        <source>天</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>日期</source>
        <translation>Start/End Date</translation>
    </message>
    <message>
        <source>费用</source>
        <translation>Expense</translation>
    </message>
    <message>
        <source>暂无记录</source>
        <translation>No Data</translation>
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
    <name>UserBindEmailActionPop</name>
    <message>
        <source>绑定用户邮箱</source>
        <translation>Bind User Email</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Bind</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>用户名：</source>
        <translation>Username:</translation>
    </message>
    <message>
        <source>邮箱：</source>
        <translation>Email:</translation>
    </message>
    <message>
        <source>请输入邮箱</source>
        <translation>Please input Email</translation>
    </message>
    <message>
        <source>请输入正确的邮箱</source>
        <translation>Please input Correct Email</translation>
    </message>
    <message>
        <source>验证码：</source>
        <translation>Verification code:</translation>
    </message>
    <message>
        <source>请输入验证码</source>
        <translation>Please input Code</translation>
    </message>
    <message>
        <source>请填写此项</source>
        <translation>Please fill in this field</translation>
    </message>
</context>
<context>
    <name>UserChangePsw</name>
    <message>
        <source>修改密码</source>
        <translation>Reset Password</translation>
    </message>
    <message>
        <source>旧密码</source>
        <translation>Old Password</translation>
    </message>
    <message>
        <source>新密码</source>
        <translation>New Password</translation>
    </message>
    <message>
        <source>确认新密码</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>更改密码</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>密码修改中...</source>
        <translation>Resetting Password...</translation>
    </message>
    <message>
        <source>返回登录</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>更改密码成功</source>
        <translation>Reset Password Success</translation>
    </message>
    <message>
        <source>您已成功更改密码。</source>
        <translation> </translation>
    </message>
    <message>
        <source>将返回用户界面</source>
        <translation>Explore with Norvane Glossamer</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>请填写此项</source>
        <translation>Please fill in this field</translation>
    </message>
    <message>
        <source>两次输入的密码不一致</source>
        <translation>The passwords do not match</translation>
    </message>
</context>
<context>
    <name>UserDefaultGroupActionPop</name>
    <message>
        <source>更改默认账单主体</source>
        <translation>Change</translation>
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
        <source>当前默认主体：</source>
        <translation>Default billing subject</translation>
    </message>
    <message>
        <source>修改为：</source>
        <translation>Change to</translation>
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
    <message>
        <source>请输入用户名或邮箱</source>
        <translation>Enter your username or email</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Enter your password</translation>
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
    <message>
        <source>请填写此项</source>
        <translation>Please fill in this field</translation>
    </message>
</context>
<context>
    <name>UserInfo</name>
    <message>
        <source>账号信息</source>
        <translation>Account Information</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>用户余额</source>
        <translation>Account balance</translation>
    </message>
    <message>
        <source>元</source>
        <translation>(CNY)</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>绑定</source>
        <translation>Bind</translation>
    </message>
    <message>
        <source>付费类型</source>
        <translation>Payment type</translation>
    </message>
    <message>
        <source>账单主体</source>
        <translation>Subscriber</translation>
    </message>
    <message>
        <source>更改默认账单主体</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>开发者</source>
        <translation>Developer</translation>
    </message>
    <message>
        <source>Token</source>
        <translation>Token</translation>
    </message>
    <message>
        <source>未设置</source>
        <translation>Not Set</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
</context>
<context>
    <name>UserInfoCtrl</name>
    <message>
        <source>我自己</source>
        <translation>Myself only</translation>
    </message>
    <message>
        <source>该用户不存在</source>
        <translation>The user does not exist</translation>
    </message>
    <message>
        <source>确定移除用户「%1」吗？</source>
        <translation>Confirm deletion of User member「%1」?</translation>
    </message>
    <message>
        <source>确定移除IP「%1」吗？</source>
        <translation>Confirm deletion of IP member「%1」?</translation>
    </message>
    <message>
        <source>确定转移管理员权限给用户「%1」吗？</source>
        <translation>Confirm transfer administrator privileges to 「%1」?</translation>
    </message>
</context>
<context>
    <name>UserLogic</name>
    <message>
        <source>预付费</source>
        <translation>Prepaid</translation>
    </message>
    <message>
        <source>后付费</source>
        <translation>Postpaid</translation>
    </message>
    <message>
        <source>包月</source>
        <translation>Monthly package</translation>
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
    <message>
        <source>密钥环未创建或未解锁，本次登录不会被记住</source>
        <translation>The keyring was not created or unlocked: this sign-in will not be remembered</translation>
    </message>
    <message>
        <source>下次启动时需要重新输入密码。</source>
        <translation>You will be asked for your password again at the next start.</translation>
    </message>
    <message>
        <source>当前桌面无法使用自动登录：没有可用的密钥存储</source>
        <translation>Automatic sign-in is unavailable on this desktop: no secret store is available</translation>
    </message>
    <message>
        <source>本次登录不会被记住，下次启动时需要重新登录。</source>
        <translation>This sign-in will not be remembered: you will need to sign in again next time.</translation>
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
    <name>UserPage</name>
    <message>
        <source>退出登录</source>
        <translation>Log Out</translation>
    </message>
    <message>
        <source>基本信息</source>
        <translation>Basics</translation>
    </message>
    <message>
        <source>消费记录</source>
        <translation>Usage Report</translation>
    </message>
    <message>
        <source>修改密码</source>
        <translation>Password</translation>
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
    <message>
        <source>请填写此项</source>
        <translation>Please fill in this field</translation>
    </message>
</context>
<context>
    <name>UserWorkgroup</name>
    <message>
        <source>工作组</source>
        <translation>Work Group</translation>
    </message>
    <message>
        <source>新建工作组</source>
        <translation>Create a new work group</translation>
    </message>
    <message>
        <source>暂无工作组</source>
        <translation>No Group</translation>
    </message>
    <message>
        <source>工作组名</source>
        <translation>Work Group Name</translation>
    </message>
    <message>
        <source>账户余额</source>
        <translation>Account balance</translation>
    </message>
    <message>
        <source>元</source>
        <translation>(CNY)</translation>
    </message>
    <message>
        <source>付费类型</source>
        <translation>Payment type</translation>
    </message>
    <message>
        <source>用户成员</source>
        <translation>User member</translation>
    </message>
    <message>
        <source>IP成员</source>
        <translation>IP member</translation>
    </message>
    <message>
        <source>添加用户/IP成员</source>
        <translation>Add member</translation>
    </message>
    <message>
        <source>  (我)</source>
        <translation>  (Me)</translation>
    </message>
    <message>
        <source>  (管理员)</source>
        <translation>  (Admin)</translation>
    </message>
    <message>
        <source>移除用户</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>转交管理员</source>
        <translation>Transfer to admin</translation>
    </message>
    <message>
        <source>移除IP</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>暂无数据</source>
        <translation>No Data</translation>
    </message>
</context>
<context>
    <name>WindowQuitPop</name>
    <message>
        <source>退出方式</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>最小化到托盘，不退出程序</source>
        <translation>Minimize to tray without exiting program</translation>
    </message>
    <message>
        <source>最小化，不退出程序</source>
        <translation>Minimize without exiting program</translation>
    </message>
    <message>
        <source>退出程序</source>
        <translation>Exit the program</translation>
    </message>
    <message>
        <source>记住当前选择，近期不提示</source>
        <translation>Remember current selection</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
