<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>AboutBox</name>
    <message>
        <source>Version Info.</source>
        <translation>About Velvamix</translation>
    </message>
    <message>
        <source>Copyright (C) 2026 the Velvamix developers</source>
        <translation>Copyright (C) 2026 the Velvamix developers</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>バージョン %1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>Application</name>
    <message>
        <source>MMX使用できません.終了します.</source>
        <translation>This processor has no MMX. Velvamix will now close.</translation>
    </message>
    <message>
        <source>MMX未対応</source>
        <translation>No MMX</translation>
    </message>
</context>
<context>
    <name>BeatMenu</name>
    <message>
        <source>テンポ(&amp;T)</source>
        <translation>&amp;Tempo</translation>
    </message>
    <message>
        <source>オフ(&amp;O)</source>
        <translation>&amp;Off</translation>
    </message>
    <message>
        <source>タップ (Tab)(&amp;T)</source>
        <translation>&amp;Tap (Tab)</translation>
    </message>
    <message>
        <source>MIDIクロック(&amp;M)</source>
        <translation>&amp;MIDI clock</translation>
    </message>
    <message>
        <source>音楽(&amp;U)</source>
        <translation>The m&amp;usic</translation>
    </message>
    <message>
        <source>音声入力(&amp;A)</source>
        <translation>&amp;Audio input</translation>
    </message>
    <message>
        <source>なし(&amp;N)</source>
        <translation>&amp;None</translation>
    </message>
    <message>
        <source>既定の入力(&amp;D)</source>
        <translation>The &amp;default input</translation>
    </message>
    <message>
        <source>同期(&amp;S)</source>
        <translation>&amp;Sync</translation>
    </message>
    <message>
        <source>ビートでストロボ(&amp;S)</source>
        <translation>&amp;Strobe on the beat</translation>
    </message>
    <message>
        <source>ビートでレイヤーを切り替える(&amp;L)</source>
        <translation>&amp;Layers switch on the beat</translation>
    </message>
    <message>
        <source>ループをテンポに合わせる(&amp;O)</source>
        <translation>L&amp;oops follow the tempo</translation>
    </message>
    <message>
        <source>分割(&amp;D)</source>
        <translation>&amp;Division</translation>
    </message>
</context>
<context>
    <name>EditMenu</name>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>やり直し(&amp;R)</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>%1を元に戻す(&amp;U)</source>
        <translation>&amp;Undo %1</translation>
    </message>
    <message>
        <source>%1をやり直す(&amp;R)</source>
        <translation>&amp;Redo %1</translation>
    </message>
</context>
<context>
    <name>Edits</name>
    <message>
        <source>クリップの追加</source>
        <translation>Add Clip</translation>
    </message>
    <message>
        <source>クリップ%1個の追加</source>
        <translation>Add %1 Clips</translation>
    </message>
    <message>
        <source>クリップの移動</source>
        <translation>Move Clip</translation>
    </message>
    <message>
        <source>クリップの入れ替え</source>
        <translation>Swap Clips</translation>
    </message>
    <message>
        <source>クリップの削除</source>
        <translation>Delete Clip</translation>
    </message>
    <message>
        <source>クリップ%1個の削除</source>
        <translation>Delete %1 Clips</translation>
    </message>
    <message>
        <source>クリップの置き換え</source>
        <translation>Replace Clip</translation>
    </message>
    <message>
        <source>クリップ%1個の置き換え</source>
        <translation>Replace %1 Clips</translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <source>Keymap File (*.kmp)</source>
        <translation>Keymap files (*.kmp)</translation>
    </message>
    <message>
        <source>AVI files (*.AVI)</source>
        <translation>AVI files (*.AVI)</translation>
    </message>
    <message>
        <source>キーマップを開く...</source>
        <translation>Open Keymap</translation>
    </message>
    <message>
        <source>ムービーファイル(.AVI)を開く...</source>
        <translation>Open Movie Files (.AVI)</translation>
    </message>
    <message>
        <source>キーマップを保存...</source>
        <translation>Save Keymap</translation>
    </message>
    <message>
        <source>現在のキーマップは編集されています.
 保存しますか? </source>
        <translation>The current keymap has been edited.
Do you want to save it?</translation>
    </message>
    <message>
        <source>すでに同じ名前のファイルが存在します. 
 上書きしてよろしいですか?</source>
        <translation>A file with the same name already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>上書き確認</source>
        <translation>Confirm Replace</translation>
    </message>
    <message>
        <source>色数、サイズ、またはファイル名が違います。
</source>
        <translation>Wrong colour depth, size or file name:
</translation>
    </message>
    <message>
        <source>オープンエラー</source>
        <translation>Open Error</translation>
    </message>
    <message>
        <source>キーマップを保存できませんでした.
</source>
        <translation>The keymap could not be saved:
</translation>
    </message>
    <message>
        <source>保存エラー</source>
        <translation>Save Error</translation>
    </message>
    <message>
        <source>保存確認</source>
        <translation>Unsaved Keymap</translation>
    </message>
    <message>
        <source>終了...</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>ビデオと静止画</source>
        <translation>Videos and still pictures</translation>
    </message>
    <message>
        <source>すべてのファイル (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>通常のファイルではありません: %1</source>
        <translation>Not a regular file: %1</translation>
    </message>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>No such file</translation>
    </message>
    <message>
        <source>ファイルを読み込めません</source>
        <translation>The file cannot be read</translation>
    </message>
    <message>
        <source>ビデオでも静止画でもありません</source>
        <translation>Neither a video nor a still picture</translation>
    </message>
    <message>
        <source>壊れているか、開けない形式です</source>
        <translation>Damaged, or in a format that cannot be opened</translation>
    </message>
    <message>
        <source>最初の画像を読み込めません (壊れています)</source>
        <translation>Its first picture cannot be read (damaged)</translation>
    </message>
    <message>
        <source>%1×%2、%3ビットです (クリップは320×240、24ビット)</source>
        <translation>It is %1×%2 at %3 bits (a clip is 320×240 at 24 bits)</translation>
    </message>
    <message>
        <source>…ほか%1件</source>
        <translation>…and %1 more</translation>
    </message>
    <message>
        <source>キーマップが見つかりません:
</source>
        <translation>Keymap not found:
</translation>
    </message>
</context>
<context>
    <name>FileKind</name>
    <message>
        <source>フォルダ</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>名前付きパイプ</source>
        <translation>a named pipe</translation>
    </message>
    <message>
        <source>キャラクタデバイス</source>
        <translation>a character device</translation>
    </message>
    <message>
        <source>ブロックデバイス</source>
        <translation>a block device</translation>
    </message>
    <message>
        <source>ソケット</source>
        <translation>a socket</translation>
    </message>
    <message>
        <source>特殊なファイル</source>
        <translation>a special file</translation>
    </message>
</context>
<context>
    <name>FileSize</name>
    <message>
        <source>%1 バイト</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 kB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
</context>
<context>
    <name>KeyGuide</name>
    <message>
        <source>キーガイド</source>
        <translation>Key Guide</translation>
    </message>
    <message>
        <source>クリップキー</source>
        <translation>Clip keys</translation>
    </message>
    <message>
        <source>1 … 0、Q … P、A … ;、Z … /</source>
        <translation>1 … 0, Q … P, A … ;, Z … /</translation>
    </message>
    <message>
        <source>ブレンドモード (押している間)</source>
        <translation>Blend mode (while held)</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>クロスフェード (レベルは ↑ ↓)</source>
        <translation>Cross-fade (its level with Up and Down)</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>差分</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>1フレームごとにレイヤーを交互に表示</source>
        <translation>One layer per frame in turn</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>ブルースクリーンキー (上のレイヤーの青い部分に下のレイヤーが見える)</source>
        <translation>Blue-screen key (the layer below shows through the blue parts of the one above)</translation>
    </message>
    <message>
        <source>(なし)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>レイヤーをそれぞれの明るさで重ねる</source>
        <translation>The layers mix by their own brightness</translation>
    </message>
    <message>
        <source>エフェクト (押している間、押した順に)</source>
        <translation>Effects (while held, in the order pressed)</translation>
    </message>
    <message>
        <source>Ctrl</source>
        <translation>Ctrl</translation>
    </message>
    <message>
        <source>ネガ</source>
        <translation>Negative</translation>
    </message>
    <message>
        <source>Page Down</source>
        <translation>Page Down</translation>
    </message>
    <message>
        <source>左右反転</source>
        <translation>Left-right mirror</translation>
    </message>
    <message>
        <source>Page Up</source>
        <translation>Page Up</translation>
    </message>
    <message>
        <source>上下反転</source>
        <translation>Top-bottom mirror</translation>
    </message>
    <message>
        <source>スペース</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>4つの小さなコピー</source>
        <translation>Four small copies</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>白いストロボ</source>
        <translation>White strobe</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>残像</source>
        <translation>Trail</translation>
    </message>
    <message>
        <source>そのほかのキー</source>
        <translation>Other keys</translation>
    </message>
    <message>
        <source>クリップのある別のバンクに切り替え</source>
        <translation>Switch to another bank that holds clips</translation>
    </message>
    <message>
        <source> (クリップのあるバンク: </source>
        <translation> (banks with clips: </translation>
    </message>
    <message>
        <source>F1–F12</source>
        <translation>F1–F12</translation>
    </message>
    <message>
        <source>↑ / ↓</source>
        <translation>Up / Down</translation>
    </message>
    <message>
        <source>クロスフェードのレベルを上げる / 下げる</source>
        <translation>Raise / lower the cross-fade level</translation>
    </message>
    <message>
        <source>Caps Lock</source>
        <translation>Caps Lock</translation>
    </message>
    <message>
        <source>ラッチモードのオン/オフ: クリップ・ブレンド・エフェクトのキーが押すたびに切り替わる</source>
        <translation>Latch mode on / off: clip, blend and effect keys then toggle on each press</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tab</translation>
    </message>
    <message>
        <source>テンポをタップ (テンポ → タップのとき)</source>
        <translation>Tap the tempo (with Tempo → Tap)</translation>
    </message>
    <message>
        <source>Alt+F4</source>
        <translation>Alt+F4</translation>
    </message>
    <message>
        <source>演奏を終えてエディタに戻る</source>
        <translation>End the performance and return to the editor</translation>
    </message>
    <message>
        <source>キー</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>演奏中の働き</source>
        <translation>In a performance</translation>
    </message>
    <message>
        <source>押している間、キーのクリップを上に重ねて再生 (最大3レイヤー。バンクは F1–F12)</source>
        <translation>While held, plays the key&apos;s clip on top (up to three layers; F1–F12 choose the bank)</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>File(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>キーマップの新規作成(&amp;N)</source>
        <translation>&amp;New Keymap</translation>
    </message>
    <message>
        <source>キーマップを開く...(&amp;O)</source>
        <translation>&amp;Open Keymap...</translation>
    </message>
    <message>
        <source>キーマップの保存...(&amp;S)</source>
        <translation>&amp;Save Keymap...</translation>
    </message>
    <message>
        <source>AVIファイルを開く...(&amp;A)</source>
        <translation>Open &amp;AVI Files...</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Motion!(&amp;M)</source>
        <translation>&amp;Motion!</translation>
    </message>
    <message>
        <source>Help(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A) ...</source>
        <translation>&amp;About Velvamix...</translation>
    </message>
    <message>
        <source>テイクをビデオに書き出す...(&amp;R)</source>
        <translation>&amp;Render Take to Video...</translation>
    </message>
    <message>
        <source>全画面で演奏を始めます。Alt+F4 で演奏を終えてエディタに戻ります。</source>
        <translation>Starts the performance in full screen. Alt+F4 ends it and returns to the editor.</translation>
    </message>
    <message>
        <source>キーガイド(&amp;K)...</source>
        <translation>&amp;Key Guide...</translation>
    </message>
</context>
<context>
    <name>MidiLearn</name>
    <message>
        <source>MIDIラーン</source>
        <translation>MIDI Learn</translation>
    </message>
    <message>
        <source>MIDIマップファイルに誤りがあるため、ラーンするとファイルが置き換わります:
%s

先にファイルを直すか削除してください。</source>
        <translation>The MIDI map file has an error, so learning would replace it:
%s

Mend or remove the file first.</translation>
    </message>
    <message>
        <source>MIDIマップを保存できませんでした:
%s</source>
        <translation>The MIDI map could not be saved:
%s</translation>
    </message>
    <message>
        <source>MIDIラーン: キーをクリックしてください</source>
        <translation>MIDI learn: click a key</translation>
    </message>
    <message>
        <source>MIDIラーン: ノートを弾いてください。割り当て先: </source>
        <translation>MIDI learn: play a note for </translation>
    </message>
</context>
<context>
    <name>MidiMenu</name>
    <message>
        <source>MIDI(&amp;I)</source>
        <translation>M&amp;IDI</translation>
    </message>
    <message>
        <source>MIDIラーン: キーをクリックしてノートを弾く(&amp;L)</source>
        <translation>MIDI &amp;Learn: Click a Key, Play a Note</translation>
    </message>
    <message>
        <source>入力(&amp;P)</source>
        <translation>In&amp;puts</translation>
    </message>
    <message>
        <source>すべてのMIDI入力(&amp;A)</source>
        <translation>&amp;All MIDI Inputs</translation>
    </message>
    <message>
        <source>(MIDI入力ポートが見つかりません)</source>
        <translation>(no MIDI input ports seen)</translation>
    </message>
    <message>
        <source>MIDIシステムがありません</source>
        <translation>No MIDI system</translation>
    </message>
</context>
<context>
    <name>Monitor</name>
    <message>
        <source>クロスフェード</source>
        <translation>cross-fade</translation>
    </message>
    <message>
        <source>差分</source>
        <translation>difference</translation>
    </message>
    <message>
        <source>1フレームずつ交互</source>
        <translation>one layer per frame</translation>
    </message>
    <message>
        <source>ブルースクリーンキー</source>
        <translation>blue-screen key</translation>
    </message>
    <message>
        <source>明るさミックス</source>
        <translation>brightness mix</translation>
    </message>
    <message>
        <source>ネガ</source>
        <translation>negative</translation>
    </message>
    <message>
        <source>左右反転</source>
        <translation>left-right mirror</translation>
    </message>
    <message>
        <source>上下反転</source>
        <translation>top-bottom mirror</translation>
    </message>
    <message>
        <source>4分割</source>
        <translation>four copies</translation>
    </message>
    <message>
        <source>ストロボ</source>
        <translation>strobe</translation>
    </message>
    <message>
        <source>残像</source>
        <translation>trail</translation>
    </message>
    <message>
        <source>バンク F</source>
        <translation>Bank F</translation>
    </message>
    <message>
        <source>再生中 (下のレイヤーから):</source>
        <translation>Playing (bottom first):</translation>
    </message>
    <message>
        <source>  なし</source>
        <translation>  nothing</translation>
    </message>
    <message>
        <source>エフェクト: </source>
        <translation>Effects: </translation>
    </message>
    <message>
        <source>なし</source>
        <translation>none</translation>
    </message>
    <message>
        <source>ブレンド: </source>
        <translation>Blend: </translation>
    </message>
    <message>
        <source>レベル: </source>
        <translation>Level: </translation>
    </message>
    <message>
        <source>ラッチ: </source>
        <translation>Latch: </translation>
    </message>
    <message>
        <source>オン</source>
        <translation>on</translation>
    </message>
    <message>
        <source>オフ</source>
        <translation>off</translation>
    </message>
    <message>
        <source>%1 フレーム/秒、遅れ %2</source>
        <translation>%1 frames/s, %2 late</translation>
    </message>
    <message>
        <source>タップ</source>
        <translation>tap</translation>
    </message>
    <message>
        <source>MIDIクロック</source>
        <translation>MIDI clock</translation>
    </message>
    <message>
        <source>音声入力</source>
        <translation>audio input</translation>
    </message>
    <message>
        <source>テンポ: %1 (%2) %3</source>
        <translation>Tempo: %1 (%2) %3</translation>
    </message>
    <message>
        <source>Velvamixモニター</source>
        <translation>Velvamix monitor</translation>
    </message>
    <message>
        <source>Velvamixモニター: </source>
        <translation>Velvamix monitor: </translation>
    </message>
    <message>
        <source>接続中</source>
        <translation>connecting</translation>
    </message>
    <message>
        <source>配信中</source>
        <translation>live</translation>
    </message>
    <message>
        <source>再接続中</source>
        <translation>reconnecting</translation>
    </message>
    <message>
        <source>配信できません</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>配信: %1、%2 kbit/s、落としたフレーム %3</source>
        <translation>stream: %1, %2 kbit/s, %3 dropped</translation>
    </message>
    <message>
        <source>OSC 無視したメッセージ: %1</source>
        <translation>OSC messages ignored: %1</translation>
    </message>
</context>
<context>
    <name>OscMenu</name>
    <message>
        <source>OSCのポート</source>
        <translation>OSC Port</translation>
    </message>
    <message>
        <source>OSCを受け付けるUDPポート (1〜65535):</source>
        <translation>The UDP port to listen for OSC on (1–65535):</translation>
    </message>
    <message>
        <source>OSC(&amp;O)</source>
        <translation>&amp;OSC</translation>
    </message>
    <message>
        <source>OSCを受け付ける(&amp;L)</source>
        <translation>&amp;Listen for OSC</translation>
    </message>
    <message>
        <source>ポート: %1...(&amp;P)</source>
        <translation>&amp;Port: %1...</translation>
    </message>
    <message>
        <source>このコンピュータのみ (127.0.0.1)(&amp;C)</source>
        <translation>This &amp;computer only (127.0.0.1)</translation>
    </message>
    <message>
        <source>ローカルネットワーク (すべてのインターフェース)(&amp;N)</source>
        <translation>The local &amp;network (all interfaces)</translation>
    </message>
    <message>
        <source>ネットワーク上の誰でも演奏を操作できます。信頼できるネットワークでだけ選んでください。</source>
        <translation>Anyone on the network can play the show. Choose this only on a network you trust.</translation>
    </message>
    <message>
        <source>OSCは受け付けていません</source>
        <translation>Not listening for OSC</translation>
    </message>
    <message>
        <source>受付中 (ポート %1): このコンピュータからだけ演奏を操作できます</source>
        <translation>Listening on port %1: only this computer can play the show</translation>
    </message>
    <message>
        <source>受付中 (ポート %1): ネットワーク上の誰でも演奏を操作できます</source>
        <translation>Listening on port %1: anyone on the network can play the show</translation>
    </message>
    <message>
        <source>受け付けられません: %1</source>
        <translation>Not listening: %1</translation>
    </message>
</context>
<context>
    <name>OutputMenu</name>
    <message>
        <source>出力(&amp;D)</source>
        <translation>&amp;Display</translation>
    </message>
    <message>
        <source>エディタのディスプレイ</source>
        <translation>The editor&apos;s display</translation>
    </message>
    <message>
        <source> (エディタ)</source>
        <translation> (editor)</translation>
    </message>
    <message>
        <source>ディスプレイが見つかりません</source>
        <translation>No displays found</translation>
    </message>
    <message>
        <source>高さに合わせる (4:3)</source>
        <translation>Fill the height (4:3)</translation>
    </message>
    <message>
        <source>画面全体に引き伸ばす</source>
        <translation>Fill the screen (stretched)</translation>
    </message>
    <message>
        <source>整数倍</source>
        <translation>Whole pixels</translation>
    </message>
    <message>
        <source>配信(&amp;S)...</source>
        <translation>&amp;Stream...</translation>
    </message>
</context>
<context>
    <name>PrepareVideos</name>
    <message>
        <source>ビデオの変換</source>
        <translation>Prepare videos</translation>
    </message>
    <message>
        <source>1本のビデオが320×240のクリップではないため、変換が必要です:</source>
        <translation>1 video is not a 320×240 clip and needs preparing:</translation>
    </message>
    <message>
        <source>%1本のビデオが320×240のクリップではないため、変換が必要です:</source>
        <translation>%1 videos are not 320×240 clips and need preparing:</translation>
    </message>
    <message>
        <source>1本のクリップは、変換するとキーの反応が速くなります:</source>
        <translation>1 clip gives faster keys once prepared:</translation>
    </message>
    <message>
        <source>%1本のクリップは、変換するとキーの反応が速くなります:</source>
        <translation>%1 clips give faster keys once prepared:</translation>
    </message>
    <message>
        <source>…ほか%1本</source>
        <translation>…and %1 more</translation>
    </message>
    <message>
        <source>変換したコピーの保存先: </source>
        <translation>Prepared copies go to </translation>
    </message>
    <message>
        <source>変換</source>
        <translation>Prepare</translation>
    </message>
    <message>
        <source>スキップ</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>320×240への合わせ方:</source>
        <translation>Fit to 320×240:</translation>
    </message>
    <message>
        <source>fill: 画面を覆い、はみ出た端を切る</source>
        <translation>fill: cover, crop the edges</translation>
    </message>
    <message>
        <source>fit: 内側に収め、余白は黒</source>
        <translation>fit: inside, black bars</translation>
    </message>
    <message>
        <source>stretch: 引き伸ばす</source>
        <translation>stretch</translation>
    </message>
    <message>
        <source>ビデオを変換しています</source>
        <translation>Preparing videos</translation>
    </message>
    <message>
        <source>%1 を変換しています (%2 / %3)</source>
        <translation>Preparing %1 (%2 of %3)</translation>
    </message>
    <message>
        <source>次のビデオは変換できませんでした:</source>
        <translation>These videos could not be prepared:</translation>
    </message>
    <message>
        <source>変換エラー</source>
        <translation>Prepare error</translation>
    </message>
    <message>
        <source>1枚の静止画は、クリップへの変換が必要です:</source>
        <translation>1 still picture needs preparing into a clip:</translation>
    </message>
    <message>
        <source>%1枚の静止画は、クリップへの変換が必要です:</source>
        <translation>%1 still pictures need preparing into clips:</translation>
    </message>
</context>
<context>
    <name>RecentMenu</name>
    <message>
        <source>最近使ったキーマップ(&amp;K)</source>
        <translation>Recent &amp;Keymaps</translation>
    </message>
    <message>
        <source>(なし)</source>
        <translation>(None)</translation>
    </message>
</context>
<context>
    <name>Stage</name>
    <message>
        <source>フルスクリーンにできません</source>
        <translation>Cannot switch to full screen</translation>
    </message>
    <message>
        <source>DirectDrawエラー</source>
        <translation>Display Error</translation>
    </message>
</context>
<context>
    <name>StreamDialog</name>
    <message>
        <source>映像のビットレートは %1〜%2 kbit/s です。</source>
        <translation>The video bitrate is %1 to %2 kbit/s.</translation>
    </message>
    <message>
        <source>配信先のURLを入力してください。</source>
        <translation>Enter the address to stream to.</translation>
    </message>
    <message>
        <source>配信先は rtmp://、srt://、udp:// で始まるURLです。</source>
        <translation>Streams go to addresses that start with rtmp://, srt:// or udp://.</translation>
    </message>
    <message>
        <source>URLにホスト名がありません。</source>
        <translation>The address names no host.</translation>
    </message>
    <message>
        <source>ポート番号 (1〜65535) が必要です (srt://host:port、udp://host:port)。</source>
        <translation>The address needs a port from 1 to 65535 (srt://host:port, udp://host:port).</translation>
    </message>
    <message>
        <source>RTMPのURLにはアプリケーション名とストリームキーが必要です (rtmp://host/app/key)。</source>
        <translation>An RTMP address names the application and the stream key (rtmp://host/app/key).</translation>
    </message>
    <message>
        <source>配信</source>
        <translation>Stream</translation>
    </message>
    <message>
        <source>320×240 (ミックスのまま)</source>
        <translation>320×240 (as mixed)</translation>
    </message>
    <message>
        <source>演奏と同じ</source>
        <translation>The performance&apos;s</translation>
    </message>
    <message>
        <source>30 fps</source>
        <translation>30 fps</translation>
    </message>
    <message>
        <source>演奏を毎回配信する</source>
        <translation>Stream every performance</translation>
    </message>
    <message>
        <source>URL:</source>
        <translation>URL:</translation>
    </message>
    <message>
        <source>サイズ:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>フレームレート:</source>
        <translation>Frame rate:</translation>
    </message>
    <message>
        <source>映像ビットレート:</source>
        <translation>Video bitrate:</translation>
    </message>
</context>
<context>
    <name>Takes</name>
    <message>
        <source>テイク</source>
        <translation>Takes</translation>
    </message>
    <message>
        <source>テイクはまだありません。
キーを受け取った演奏はすべてテイクとして残ります。</source>
        <translation>No takes yet.
Every performance is kept as a take once it has received a key.</translation>
    </message>
    <message>
        <source>AUTOPILOTが再生し書き出すテイク:</source>
        <translation>The take the AUTOPILOT plays and renders:</translation>
    </message>
    <message>
        <source>音声 %1</source>
        <translation>sound %1</translation>
    </message>
    <message>
        <source>未保存</source>
        <translation>not saved</translation>
    </message>
    <message>
        <source>このテイクは再生も書き出しもできません:
</source>
        <translation>The take cannot be played or rendered:
</translation>
    </message>
    <message>
        <source>テイクを読み込んでいます...</source>
        <translation>Reading the take...</translation>
    </message>
    <message>
        <source>テイクの書き出し</source>
        <translation>Render take</translation>
    </message>
    <message>
        <source>毎秒のフレーム数:</source>
        <translation>Frames per second:</translation>
    </message>
    <message>
        <source>テイクをビデオに書き出す</source>
        <translation>Render take to video</translation>
    </message>
    <message>
        <source>可逆圧縮ビデオ (*.mkv)</source>
        <translation>Lossless video (*.mkv)</translation>
    </message>
    <message>
        <source>共有用ビデオ (*.mp4)</source>
        <translation>Video for sharing (*.mp4)</translation>
    </message>
    <message>
        <source>テイクを書き出しています...</source>
        <translation>Rendering the take...</translation>
    </message>
    <message>
        <source>ビデオを作れませんでした。ファイルは変更されていません。
</source>
        <translation>The video could not be made; no file was changed.
</translation>
    </message>
    <message>
        <source>ビデオはできました。次のクリップは開けず、何も映っていません:
</source>
        <translation>The video is made. These clips could not be opened and show nothing:
</translation>
    </message>
    <message>
        <source>ビデオはできましたが、テイクの音は全部は入っていません:
</source>
        <translation>The video is made, but the take&apos;s sound is not all in it:
</translation>
    </message>
    <message>
        <source>このテイクは24時間を超えるため、書き出しません。
一部だけを書き出すには、velvamix-tool render --take と --frames を使ってください。</source>
        <translation>This take lasts more than 24 hours, so it is not rendered.
To render a part of it, use velvamix-tool render --take with --frames.</translation>
    </message>
    <message>
        <source>書き出しました: %1 (%2)</source>
        <translation>Rendered %1 (%2)</translation>
    </message>
    <message>
        <source>書き出しました: %1</source>
        <translation>Rendered %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>フォルダを開く</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>フォルダを開けませんでした:
</source>
        <translation>Could not open the folder:
</translation>
    </message>
</context>
<context>
    <name>Tempo</name>
    <message>
        <source>MIDIシステムがありません</source>
        <translation>no MIDI system</translation>
    </message>
    <message>
        <source>サウンドシステムがありません</source>
        <translation>no sound system</translation>
    </message>
    <message>
        <source>録音デバイスがありません</source>
        <translation>no capture device</translation>
    </message>
    <message>
        <source>音の解析ができません</source>
        <translation>no sound analysis</translation>
    </message>
    <message>
        <source>録音を始められません</source>
        <translation>the capture did not start</translation>
    </message>
    <message>
        <source>テンポ: %1</source>
        <translation>Tempo: %1</translation>
    </message>
</context>
<context>
    <name>Tooltip</name>
    <message>
        <source>キーガイド: 演奏中に各キーがすること</source>
        <translation>Key guide: what each key does in a performance</translation>
    </message>
    <message>
        <source>キーマップを保存</source>
        <translation>Save the keymap</translation>
    </message>
    <message>
        <source>キーマップを開く</source>
        <translation>Open a keymap</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>クリップを開いて空いているキーに置く</source>
        <translation>Open clips and put them on free keys</translation>
    </message>
    <message>
        <source>Motion!: 全画面で演奏を始める (Alt+F4 で終了)</source>
        <translation>Motion!: start the performance in full screen (Alt+F4 ends it)</translation>
    </message>
    <message>
        <source>AUTOPILOT: 再生し書き出すテイク。クリックでテイクを選ぶ</source>
        <translation>AUTOPILOT: the take to replay and render; click to choose one</translation>
    </message>
    <message>
        <source>停止: 前の演奏が残したもの (レイヤー、ラッチしたキー、レベル) を止める</source>
        <translation>Stop: clear what the last performance left playing (layers, latched keys, level)</translation>
    </message>
    <message>
        <source>再生: テイクを全画面で自動演奏する (Alt+F4 で終了)</source>
        <translation>Play: replay the take in full screen (Alt+F4 ends it)</translation>
    </message>
    <message>
        <source>MODE: テイクを1回だけ再生するか、繰り返すか</source>
        <translation>MODE: play the take once or loop it</translation>
    </message>
    <message>
        <source>%1
開けないクリップです</source>
        <translation>%1
This clip cannot be opened</translation>
    </message>
    <message>
        <source>%1
%2 秒、%3 fps、%4×%5</source>
        <translation>%1
%2 s, %3 fps, %4×%5</translation>
    </message>
    <message>
        <source>F%1: このバンクを表示 (クリップ: %2)</source>
        <translation>F%1: show this bank (clips: %2)</translation>
    </message>
    <message>
        <source>KEY SET: 表示中のバンク (F1–F9 か F キーの枠のクリックで切り替え)</source>
        <translation>KEY SET: the bank shown (F1–F9 or a click on an F-key box switches it)</translation>
    </message>
</context>
</TS>
