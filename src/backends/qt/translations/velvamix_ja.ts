<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="ja">
<context>
    <name>AboutBox</name>
    <message>
        <source>Version Info.</source>
        <translation>Version Info.</translation>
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
        <translation>バージョン %1</translation>
    </message>
</context>
<context>
    <name>Application</name>
    <message>
        <source>MMX使用できません.終了します.</source>
        <translation>MMX使用できません.終了します.</translation>
    </message>
    <message>
        <source>MMX未対応</source>
        <translation>MMX未対応</translation>
    </message>
</context>
<context>
    <name>BeatMenu</name>
    <message>
        <source>テンポ(&amp;T)</source>
        <translation>テンポ(&amp;T)</translation>
    </message>
    <message>
        <source>オフ(&amp;O)</source>
        <translation>オフ(&amp;O)</translation>
    </message>
    <message>
        <source>タップ (Tab)(&amp;T)</source>
        <translation>タップ (Tab)(&amp;T)</translation>
    </message>
    <message>
        <source>MIDIクロック(&amp;M)</source>
        <translation>MIDIクロック(&amp;M)</translation>
    </message>
    <message>
        <source>音楽(&amp;U)</source>
        <translation>音楽(&amp;U)</translation>
    </message>
    <message>
        <source>音声入力(&amp;A)</source>
        <translation>音声入力(&amp;A)</translation>
    </message>
    <message>
        <source>なし(&amp;N)</source>
        <translation>なし(&amp;N)</translation>
    </message>
    <message>
        <source>既定の入力(&amp;D)</source>
        <translation>既定の入力(&amp;D)</translation>
    </message>
    <message>
        <source>同期(&amp;S)</source>
        <translation>同期(&amp;S)</translation>
    </message>
    <message>
        <source>ビートでストロボ(&amp;S)</source>
        <translation>ビートでストロボ(&amp;S)</translation>
    </message>
    <message>
        <source>ビートでレイヤーを切り替える(&amp;L)</source>
        <translation>ビートでレイヤーを切り替える(&amp;L)</translation>
    </message>
    <message>
        <source>ループをテンポに合わせる(&amp;O)</source>
        <translation>ループをテンポに合わせる(&amp;O)</translation>
    </message>
    <message>
        <source>分割(&amp;D)</source>
        <translation>分割(&amp;D)</translation>
    </message>
</context>
<context>
    <name>EditMenu</name>
    <message>
        <source>編集(&amp;E)</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)</source>
        <translation>元に戻す(&amp;U)</translation>
    </message>
    <message>
        <source>やり直し(&amp;R)</source>
        <translation>やり直し(&amp;R)</translation>
    </message>
    <message>
        <source>%1を元に戻す(&amp;U)</source>
        <translation>%1を元に戻す(&amp;U)</translation>
    </message>
    <message>
        <source>%1をやり直す(&amp;R)</source>
        <translation>%1をやり直す(&amp;R)</translation>
    </message>
</context>
<context>
    <name>Edits</name>
    <message>
        <source>クリップの追加</source>
        <translation>クリップの追加</translation>
    </message>
    <message>
        <source>クリップ%1個の追加</source>
        <translation>クリップ%1個の追加</translation>
    </message>
    <message>
        <source>クリップの移動</source>
        <translation>クリップの移動</translation>
    </message>
    <message>
        <source>クリップの入れ替え</source>
        <translation>クリップの入れ替え</translation>
    </message>
    <message>
        <source>クリップの削除</source>
        <translation>クリップの削除</translation>
    </message>
    <message>
        <source>クリップ%1個の削除</source>
        <translation>クリップ%1個の削除</translation>
    </message>
    <message>
        <source>クリップの置き換え</source>
        <translation>クリップの置き換え</translation>
    </message>
    <message>
        <source>クリップ%1個の置き換え</source>
        <translation>クリップ%1個の置き換え</translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <source>Keymap File (*.kmp)</source>
        <translation>Keymap File (*.kmp)</translation>
    </message>
    <message>
        <source>AVI files (*.AVI)</source>
        <translation>AVI files (*.AVI)</translation>
    </message>
    <message>
        <source>キーマップを開く...</source>
        <translation>キーマップを開く...</translation>
    </message>
    <message>
        <source>ムービーファイル(.AVI)を開く...</source>
        <translation>ムービーファイル(.AVI)を開く...</translation>
    </message>
    <message>
        <source>キーマップを保存...</source>
        <translation>キーマップを保存...</translation>
    </message>
    <message>
        <source>現在のキーマップは編集されています.
 保存しますか? </source>
        <translation>現在のキーマップは編集されています.
 保存しますか? </translation>
    </message>
    <message>
        <source>すでに同じ名前のファイルが存在します. 
 上書きしてよろしいですか?</source>
        <translation>すでに同じ名前のファイルが存在します. 
 上書きしてよろしいですか?</translation>
    </message>
    <message>
        <source>上書き確認</source>
        <translation>上書き確認</translation>
    </message>
    <message>
        <source>色数、サイズ、またはファイル名が違います。
</source>
        <translation>色数、サイズ、またはファイル名が違います。
</translation>
    </message>
    <message>
        <source>オープンエラー</source>
        <translation>オープンエラー</translation>
    </message>
    <message>
        <source>キーマップを保存できませんでした.
</source>
        <translation>キーマップを保存できませんでした.
</translation>
    </message>
    <message>
        <source>保存エラー</source>
        <translation>保存エラー</translation>
    </message>
    <message>
        <source>保存確認</source>
        <translation>保存確認</translation>
    </message>
    <message>
        <source>終了...</source>
        <translation>終了...</translation>
    </message>
    <message>
        <source>ビデオと静止画</source>
        <translation>ビデオと静止画</translation>
    </message>
    <message>
        <source>すべてのファイル (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
    <message>
        <source>通常のファイルではありません: %1</source>
        <translation>通常のファイルではありません: %1</translation>
    </message>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>ファイルが見つかりません</translation>
    </message>
    <message>
        <source>ファイルを読み込めません</source>
        <translation>ファイルを読み込めません</translation>
    </message>
    <message>
        <source>ビデオでも静止画でもありません</source>
        <translation>ビデオでも静止画でもありません</translation>
    </message>
    <message>
        <source>壊れているか、開けない形式です</source>
        <translation>壊れているか、開けない形式です</translation>
    </message>
    <message>
        <source>最初の画像を読み込めません (壊れています)</source>
        <translation>最初の画像を読み込めません (壊れています)</translation>
    </message>
    <message>
        <source>%1×%2、%3ビットです (クリップは320×240、24ビット)</source>
        <translation>%1×%2、%3ビットです (クリップは320×240、24ビット)</translation>
    </message>
    <message>
        <source>…ほか%1件</source>
        <translation>…ほか%1件</translation>
    </message>
    <message>
        <source>キーマップが見つかりません:
</source>
        <translation>キーマップが見つかりません:
</translation>
    </message>
</context>
<context>
    <name>FileKind</name>
    <message>
        <source>フォルダ</source>
        <translation>フォルダ</translation>
    </message>
    <message>
        <source>名前付きパイプ</source>
        <translation>名前付きパイプ</translation>
    </message>
    <message>
        <source>キャラクタデバイス</source>
        <translation>キャラクタデバイス</translation>
    </message>
    <message>
        <source>ブロックデバイス</source>
        <translation>ブロックデバイス</translation>
    </message>
    <message>
        <source>ソケット</source>
        <translation>ソケット</translation>
    </message>
    <message>
        <source>特殊なファイル</source>
        <translation>特殊なファイル</translation>
    </message>
</context>
<context>
    <name>FileSize</name>
    <message>
        <source>%1 バイト</source>
        <translation>%1 バイト</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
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
        <translation>キーガイド</translation>
    </message>
    <message>
        <source>クリップキー</source>
        <translation>クリップキー</translation>
    </message>
    <message>
        <source>1 … 0、Q … P、A … ;、Z … /</source>
        <translation>1 … 0、Q … P、A … ;、Z … /</translation>
    </message>
    <message>
        <source>ブレンドモード (押している間)</source>
        <translation>ブレンドモード (押している間)</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>クロスフェード (レベルは ↑ ↓)</source>
        <translation>クロスフェード (レベルは ↑ ↓)</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>差分</source>
        <translation>差分</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>1フレームごとにレイヤーを交互に表示</source>
        <translation>1フレームごとにレイヤーを交互に表示</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>ブルースクリーンキー (上のレイヤーの青い部分に下のレイヤーが見える)</source>
        <translation>ブルースクリーンキー (上のレイヤーの青い部分に下のレイヤーが見える)</translation>
    </message>
    <message>
        <source>(なし)</source>
        <translation>(なし)</translation>
    </message>
    <message>
        <source>レイヤーをそれぞれの明るさで重ねる</source>
        <translation>レイヤーをそれぞれの明るさで重ねる</translation>
    </message>
    <message>
        <source>エフェクト (押している間、押した順に)</source>
        <translation>エフェクト (押している間、押した順に)</translation>
    </message>
    <message>
        <source>Ctrl</source>
        <translation>Ctrl</translation>
    </message>
    <message>
        <source>ネガ</source>
        <translation>ネガ</translation>
    </message>
    <message>
        <source>Page Down</source>
        <translation>Page Down</translation>
    </message>
    <message>
        <source>左右反転</source>
        <translation>左右反転</translation>
    </message>
    <message>
        <source>Page Up</source>
        <translation>Page Up</translation>
    </message>
    <message>
        <source>上下反転</source>
        <translation>上下反転</translation>
    </message>
    <message>
        <source>スペース</source>
        <translation>スペース</translation>
    </message>
    <message>
        <source>4つの小さなコピー</source>
        <translation>4つの小さなコピー</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>白いストロボ</source>
        <translation>白いストロボ</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>残像</source>
        <translation>残像</translation>
    </message>
    <message>
        <source>そのほかのキー</source>
        <translation>そのほかのキー</translation>
    </message>
    <message>
        <source>クリップのある別のバンクに切り替え</source>
        <translation>クリップのある別のバンクに切り替え</translation>
    </message>
    <message>
        <source> (クリップのあるバンク: </source>
        <translation> (クリップのあるバンク: </translation>
    </message>
    <message>
        <source>F1–F12</source>
        <translation>F1–F12</translation>
    </message>
    <message>
        <source>↑ / ↓</source>
        <translation>↑ / ↓</translation>
    </message>
    <message>
        <source>クロスフェードのレベルを上げる / 下げる</source>
        <translation>クロスフェードのレベルを上げる / 下げる</translation>
    </message>
    <message>
        <source>Caps Lock</source>
        <translation>Caps Lock</translation>
    </message>
    <message>
        <source>ラッチモードのオン/オフ: クリップ・ブレンド・エフェクトのキーが押すたびに切り替わる</source>
        <translation>ラッチモードのオン/オフ: クリップ・ブレンド・エフェクトのキーが押すたびに切り替わる</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tab</translation>
    </message>
    <message>
        <source>テンポをタップ (テンポ → タップのとき)</source>
        <translation>テンポをタップ (テンポ → タップのとき)</translation>
    </message>
    <message>
        <source>Alt+F4</source>
        <translation>Alt+F4</translation>
    </message>
    <message>
        <source>演奏を終えてエディタに戻る</source>
        <translation>演奏を終えてエディタに戻る</translation>
    </message>
    <message>
        <source>キー</source>
        <translation>キー</translation>
    </message>
    <message>
        <source>演奏中の働き</source>
        <translation>演奏中の働き</translation>
    </message>
    <message>
        <source>押している間、キーのクリップを上に重ねて再生 (最大3レイヤー。バンクは F1–F12)</source>
        <translation>押している間、キーのクリップを上に重ねて再生 (最大3レイヤー。バンクは F1–F12)</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>File(&amp;F)</source>
        <translation>File(&amp;F)</translation>
    </message>
    <message>
        <source>キーマップの新規作成(&amp;N)</source>
        <translation>キーマップの新規作成(&amp;N)</translation>
    </message>
    <message>
        <source>キーマップを開く...(&amp;O)</source>
        <translation>キーマップを開く...(&amp;O)</translation>
    </message>
    <message>
        <source>キーマップの保存...(&amp;S)</source>
        <translation>キーマップの保存...(&amp;S)</translation>
    </message>
    <message>
        <source>AVIファイルを開く...(&amp;A)</source>
        <translation>AVIファイルを開く...(&amp;A)</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>Motion!(&amp;M)</source>
        <translation>Motion!(&amp;M)</translation>
    </message>
    <message>
        <source>Help(&amp;H)</source>
        <translation>Help(&amp;H)</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A) ...</source>
        <translation>バージョン情報(&amp;A) ...</translation>
    </message>
    <message>
        <source>テイクをビデオに書き出す...(&amp;R)</source>
        <translation>テイクをビデオに書き出す...(&amp;R)</translation>
    </message>
    <message>
        <source>全画面で演奏を始めます。Alt+F4 で演奏を終えてエディタに戻ります。</source>
        <translation>全画面で演奏を始めます。Alt+F4 で演奏を終えてエディタに戻ります。</translation>
    </message>
    <message>
        <source>キーガイド(&amp;K)...</source>
        <translation>キーガイド(&amp;K)...</translation>
    </message>
</context>
<context>
    <name>MidiLearn</name>
    <message>
        <source>MIDIラーン</source>
        <translation>MIDIラーン</translation>
    </message>
    <message>
        <source>MIDIマップファイルに誤りがあるため、ラーンするとファイルが置き換わります:
%s

先にファイルを直すか削除してください。</source>
        <translation>MIDIマップファイルに誤りがあるため、ラーンするとファイルが置き換わります:
%s

先にファイルを直すか削除してください。</translation>
    </message>
    <message>
        <source>MIDIマップを保存できませんでした:
%s</source>
        <translation>MIDIマップを保存できませんでした:
%s</translation>
    </message>
    <message>
        <source>MIDIラーン: キーをクリックしてください</source>
        <translation>MIDIラーン: キーをクリックしてください</translation>
    </message>
    <message>
        <source>MIDIラーン: ノートを弾いてください。割り当て先: </source>
        <translation>MIDIラーン: ノートを弾いてください。割り当て先: </translation>
    </message>
</context>
<context>
    <name>MidiMenu</name>
    <message>
        <source>MIDI(&amp;I)</source>
        <translation>MIDI(&amp;I)</translation>
    </message>
    <message>
        <source>MIDIラーン: キーをクリックしてノートを弾く(&amp;L)</source>
        <translation>MIDIラーン: キーをクリックしてノートを弾く(&amp;L)</translation>
    </message>
    <message>
        <source>入力(&amp;P)</source>
        <translation>入力(&amp;P)</translation>
    </message>
    <message>
        <source>すべてのMIDI入力(&amp;A)</source>
        <translation>すべてのMIDI入力(&amp;A)</translation>
    </message>
    <message>
        <source>(MIDI入力ポートが見つかりません)</source>
        <translation>(MIDI入力ポートが見つかりません)</translation>
    </message>
    <message>
        <source>MIDIシステムがありません</source>
        <translation>MIDIシステムがありません</translation>
    </message>
</context>
<context>
    <name>Monitor</name>
    <message>
        <source>クロスフェード</source>
        <translation>クロスフェード</translation>
    </message>
    <message>
        <source>差分</source>
        <translation>差分</translation>
    </message>
    <message>
        <source>1フレームずつ交互</source>
        <translation>1フレームずつ交互</translation>
    </message>
    <message>
        <source>ブルースクリーンキー</source>
        <translation>ブルースクリーンキー</translation>
    </message>
    <message>
        <source>明るさミックス</source>
        <translation>明るさミックス</translation>
    </message>
    <message>
        <source>ネガ</source>
        <translation>ネガ</translation>
    </message>
    <message>
        <source>左右反転</source>
        <translation>左右反転</translation>
    </message>
    <message>
        <source>上下反転</source>
        <translation>上下反転</translation>
    </message>
    <message>
        <source>4分割</source>
        <translation>4分割</translation>
    </message>
    <message>
        <source>ストロボ</source>
        <translation>ストロボ</translation>
    </message>
    <message>
        <source>残像</source>
        <translation>残像</translation>
    </message>
    <message>
        <source>バンク F</source>
        <translation>バンク F</translation>
    </message>
    <message>
        <source>再生中 (下のレイヤーから):</source>
        <translation>再生中 (下のレイヤーから):</translation>
    </message>
    <message>
        <source>  なし</source>
        <translation>  なし</translation>
    </message>
    <message>
        <source>エフェクト: </source>
        <translation>エフェクト: </translation>
    </message>
    <message>
        <source>なし</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>ブレンド: </source>
        <translation>ブレンド: </translation>
    </message>
    <message>
        <source>レベル: </source>
        <translation>レベル: </translation>
    </message>
    <message>
        <source>ラッチ: </source>
        <translation>ラッチ: </translation>
    </message>
    <message>
        <source>オン</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>オフ</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>%1 フレーム/秒、遅れ %2</source>
        <translation>%1 フレーム/秒、遅れ %2</translation>
    </message>
    <message>
        <source>タップ</source>
        <translation>タップ</translation>
    </message>
    <message>
        <source>MIDIクロック</source>
        <translation>MIDIクロック</translation>
    </message>
    <message>
        <source>音声入力</source>
        <translation>音声入力</translation>
    </message>
    <message>
        <source>テンポ: %1 (%2) %3</source>
        <translation>テンポ: %1 (%2) %3</translation>
    </message>
    <message>
        <source>Velvamixモニター</source>
        <translation>Velvamixモニター</translation>
    </message>
    <message>
        <source>Velvamixモニター: </source>
        <translation>Velvamixモニター: </translation>
    </message>
    <message>
        <source>接続中</source>
        <translation>接続中</translation>
    </message>
    <message>
        <source>配信中</source>
        <translation>配信中</translation>
    </message>
    <message>
        <source>再接続中</source>
        <translation>再接続中</translation>
    </message>
    <message>
        <source>配信できません</source>
        <translation>配信できません</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>配信: %1、%2 kbit/s、落としたフレーム %3</source>
        <translation>配信: %1、%2 kbit/s、落としたフレーム %3</translation>
    </message>
    <message>
        <source>OSC 無視したメッセージ: %1</source>
        <translation>OSC 無視したメッセージ: %1</translation>
    </message>
</context>
<context>
    <name>OscMenu</name>
    <message>
        <source>OSCのポート</source>
        <translation>OSCのポート</translation>
    </message>
    <message>
        <source>OSCを受け付けるUDPポート (1〜65535):</source>
        <translation>OSCを受け付けるUDPポート (1〜65535):</translation>
    </message>
    <message>
        <source>OSC(&amp;O)</source>
        <translation>OSC(&amp;O)</translation>
    </message>
    <message>
        <source>OSCを受け付ける(&amp;L)</source>
        <translation>OSCを受け付ける(&amp;L)</translation>
    </message>
    <message>
        <source>ポート: %1...(&amp;P)</source>
        <translation>ポート: %1...(&amp;P)</translation>
    </message>
    <message>
        <source>このコンピュータのみ (127.0.0.1)(&amp;C)</source>
        <translation>このコンピュータのみ (127.0.0.1)(&amp;C)</translation>
    </message>
    <message>
        <source>ローカルネットワーク (すべてのインターフェース)(&amp;N)</source>
        <translation>ローカルネットワーク (すべてのインターフェース)(&amp;N)</translation>
    </message>
    <message>
        <source>ネットワーク上の誰でも演奏を操作できます。信頼できるネットワークでだけ選んでください。</source>
        <translation>ネットワーク上の誰でも演奏を操作できます。信頼できるネットワークでだけ選んでください。</translation>
    </message>
    <message>
        <source>OSCは受け付けていません</source>
        <translation>OSCは受け付けていません</translation>
    </message>
    <message>
        <source>受付中 (ポート %1): このコンピュータからだけ演奏を操作できます</source>
        <translation>受付中 (ポート %1): このコンピュータからだけ演奏を操作できます</translation>
    </message>
    <message>
        <source>受付中 (ポート %1): ネットワーク上の誰でも演奏を操作できます</source>
        <translation>受付中 (ポート %1): ネットワーク上の誰でも演奏を操作できます</translation>
    </message>
    <message>
        <source>受け付けられません: %1</source>
        <translation>受け付けられません: %1</translation>
    </message>
</context>
<context>
    <name>OutputMenu</name>
    <message>
        <source>出力(&amp;D)</source>
        <translation>出力(&amp;D)</translation>
    </message>
    <message>
        <source>エディタのディスプレイ</source>
        <translation>エディタのディスプレイ</translation>
    </message>
    <message>
        <source> (エディタ)</source>
        <translation> (エディタ)</translation>
    </message>
    <message>
        <source>ディスプレイが見つかりません</source>
        <translation>ディスプレイが見つかりません</translation>
    </message>
    <message>
        <source>高さに合わせる (4:3)</source>
        <translation>高さに合わせる (4:3)</translation>
    </message>
    <message>
        <source>画面全体に引き伸ばす</source>
        <translation>画面全体に引き伸ばす</translation>
    </message>
    <message>
        <source>整数倍</source>
        <translation>整数倍</translation>
    </message>
    <message>
        <source>配信(&amp;S)...</source>
        <translation>配信(&amp;S)...</translation>
    </message>
</context>
<context>
    <name>PrepareVideos</name>
    <message>
        <source>ビデオの変換</source>
        <translation>ビデオの変換</translation>
    </message>
    <message>
        <source>1本のビデオが320×240のクリップではないため、変換が必要です:</source>
        <translation>1本のビデオが320×240のクリップではないため、変換が必要です:</translation>
    </message>
    <message>
        <source>%1本のビデオが320×240のクリップではないため、変換が必要です:</source>
        <translation>%1本のビデオが320×240のクリップではないため、変換が必要です:</translation>
    </message>
    <message>
        <source>1本のクリップは、変換するとキーの反応が速くなります:</source>
        <translation>1本のクリップは、変換するとキーの反応が速くなります:</translation>
    </message>
    <message>
        <source>%1本のクリップは、変換するとキーの反応が速くなります:</source>
        <translation>%1本のクリップは、変換するとキーの反応が速くなります:</translation>
    </message>
    <message>
        <source>…ほか%1本</source>
        <translation>…ほか%1本</translation>
    </message>
    <message>
        <source>変換したコピーの保存先: </source>
        <translation>変換したコピーの保存先: </translation>
    </message>
    <message>
        <source>変換</source>
        <translation>変換</translation>
    </message>
    <message>
        <source>スキップ</source>
        <translation>スキップ</translation>
    </message>
    <message>
        <source>320×240への合わせ方:</source>
        <translation>320×240への合わせ方:</translation>
    </message>
    <message>
        <source>fill: 画面を覆い、はみ出た端を切る</source>
        <translation>fill: 画面を覆い、はみ出た端を切る</translation>
    </message>
    <message>
        <source>fit: 内側に収め、余白は黒</source>
        <translation>fit: 内側に収め、余白は黒</translation>
    </message>
    <message>
        <source>stretch: 引き伸ばす</source>
        <translation>stretch: 引き伸ばす</translation>
    </message>
    <message>
        <source>ビデオを変換しています</source>
        <translation>ビデオを変換しています</translation>
    </message>
    <message>
        <source>%1 を変換しています (%2 / %3)</source>
        <translation>%1 を変換しています (%2 / %3)</translation>
    </message>
    <message>
        <source>次のビデオは変換できませんでした:</source>
        <translation>次のビデオは変換できませんでした:</translation>
    </message>
    <message>
        <source>変換エラー</source>
        <translation>変換エラー</translation>
    </message>
    <message>
        <source>1枚の静止画は、クリップへの変換が必要です:</source>
        <translation>1枚の静止画は、クリップへの変換が必要です:</translation>
    </message>
    <message>
        <source>%1枚の静止画は、クリップへの変換が必要です:</source>
        <translation>%1枚の静止画は、クリップへの変換が必要です:</translation>
    </message>
</context>
<context>
    <name>RecentMenu</name>
    <message>
        <source>最近使ったキーマップ(&amp;K)</source>
        <translation>最近使ったキーマップ(&amp;K)</translation>
    </message>
    <message>
        <source>(なし)</source>
        <translation>(なし)</translation>
    </message>
</context>
<context>
    <name>Stage</name>
    <message>
        <source>フルスクリーンにできません</source>
        <translation>フルスクリーンにできません</translation>
    </message>
    <message>
        <source>DirectDrawエラー</source>
        <translation>DirectDrawエラー</translation>
    </message>
</context>
<context>
    <name>StreamDialog</name>
    <message>
        <source>映像のビットレートは %1〜%2 kbit/s です。</source>
        <translation>映像のビットレートは %1〜%2 kbit/s です。</translation>
    </message>
    <message>
        <source>配信先のURLを入力してください。</source>
        <translation>配信先のURLを入力してください。</translation>
    </message>
    <message>
        <source>配信先は rtmp://、srt://、udp:// で始まるURLです。</source>
        <translation>配信先は rtmp://、srt://、udp:// で始まるURLです。</translation>
    </message>
    <message>
        <source>URLにホスト名がありません。</source>
        <translation>URLにホスト名がありません。</translation>
    </message>
    <message>
        <source>ポート番号 (1〜65535) が必要です (srt://host:port、udp://host:port)。</source>
        <translation>ポート番号 (1〜65535) が必要です (srt://host:port、udp://host:port)。</translation>
    </message>
    <message>
        <source>RTMPのURLにはアプリケーション名とストリームキーが必要です (rtmp://host/app/key)。</source>
        <translation>RTMPのURLにはアプリケーション名とストリームキーが必要です (rtmp://host/app/key)。</translation>
    </message>
    <message>
        <source>配信</source>
        <translation>配信</translation>
    </message>
    <message>
        <source>320×240 (ミックスのまま)</source>
        <translation>320×240 (ミックスのまま)</translation>
    </message>
    <message>
        <source>演奏と同じ</source>
        <translation>演奏と同じ</translation>
    </message>
    <message>
        <source>30 fps</source>
        <translation>30 fps</translation>
    </message>
    <message>
        <source>演奏を毎回配信する</source>
        <translation>演奏を毎回配信する</translation>
    </message>
    <message>
        <source>URL:</source>
        <translation>URL:</translation>
    </message>
    <message>
        <source>サイズ:</source>
        <translation>サイズ:</translation>
    </message>
    <message>
        <source>フレームレート:</source>
        <translation>フレームレート:</translation>
    </message>
    <message>
        <source>映像ビットレート:</source>
        <translation>映像ビットレート:</translation>
    </message>
</context>
<context>
    <name>Takes</name>
    <message>
        <source>テイク</source>
        <translation>テイク</translation>
    </message>
    <message>
        <source>テイクはまだありません。
キーを受け取った演奏はすべてテイクとして残ります。</source>
        <translation>テイクはまだありません。
キーを受け取った演奏はすべてテイクとして残ります。</translation>
    </message>
    <message>
        <source>AUTOPILOTが再生し書き出すテイク:</source>
        <translation>AUTOPILOTが再生し書き出すテイク:</translation>
    </message>
    <message>
        <source>音声 %1</source>
        <translation>音声 %1</translation>
    </message>
    <message>
        <source>未保存</source>
        <translation>未保存</translation>
    </message>
    <message>
        <source>このテイクは再生も書き出しもできません:
</source>
        <translation>このテイクは再生も書き出しもできません:
</translation>
    </message>
    <message>
        <source>テイクを読み込んでいます...</source>
        <translation>テイクを読み込んでいます...</translation>
    </message>
    <message>
        <source>テイクの書き出し</source>
        <translation>テイクの書き出し</translation>
    </message>
    <message>
        <source>毎秒のフレーム数:</source>
        <translation>毎秒のフレーム数:</translation>
    </message>
    <message>
        <source>テイクをビデオに書き出す</source>
        <translation>テイクをビデオに書き出す</translation>
    </message>
    <message>
        <source>可逆圧縮ビデオ (*.mkv)</source>
        <translation>可逆圧縮ビデオ (*.mkv)</translation>
    </message>
    <message>
        <source>共有用ビデオ (*.mp4)</source>
        <translation>共有用ビデオ (*.mp4)</translation>
    </message>
    <message>
        <source>テイクを書き出しています...</source>
        <translation>テイクを書き出しています...</translation>
    </message>
    <message>
        <source>ビデオを作れませんでした。ファイルは変更されていません。
</source>
        <translation>ビデオを作れませんでした。ファイルは変更されていません。
</translation>
    </message>
    <message>
        <source>ビデオはできました。次のクリップは開けず、何も映っていません:
</source>
        <translation>ビデオはできました。次のクリップは開けず、何も映っていません:
</translation>
    </message>
    <message>
        <source>ビデオはできましたが、テイクの音は全部は入っていません:
</source>
        <translation>ビデオはできましたが、テイクの音は全部は入っていません:
</translation>
    </message>
    <message>
        <source>このテイクは24時間を超えるため、書き出しません。
一部だけを書き出すには、velvamix-tool render --take と --frames を使ってください。</source>
        <translation>このテイクは24時間を超えるため、書き出しません。
一部だけを書き出すには、velvamix-tool render --take と --frames を使ってください。</translation>
    </message>
    <message>
        <source>書き出しました: %1 (%2)</source>
        <translation>書き出しました: %1 (%2)</translation>
    </message>
    <message>
        <source>書き出しました: %1</source>
        <translation>書き出しました: %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>フォルダを開く</source>
        <translation>フォルダを開く</translation>
    </message>
    <message>
        <source>フォルダを開けませんでした:
</source>
        <translation>フォルダを開けませんでした:
</translation>
    </message>
</context>
<context>
    <name>Tempo</name>
    <message>
        <source>MIDIシステムがありません</source>
        <translation>MIDIシステムがありません</translation>
    </message>
    <message>
        <source>サウンドシステムがありません</source>
        <translation>サウンドシステムがありません</translation>
    </message>
    <message>
        <source>録音デバイスがありません</source>
        <translation>録音デバイスがありません</translation>
    </message>
    <message>
        <source>音の解析ができません</source>
        <translation>音の解析ができません</translation>
    </message>
    <message>
        <source>録音を始められません</source>
        <translation>録音を始められません</translation>
    </message>
    <message>
        <source>テンポ: %1</source>
        <translation>テンポ: %1</translation>
    </message>
</context>
<context>
    <name>Tooltip</name>
    <message>
        <source>キーガイド: 演奏中に各キーがすること</source>
        <translation>キーガイド: 演奏中に各キーがすること</translation>
    </message>
    <message>
        <source>キーマップを保存</source>
        <translation>キーマップを保存</translation>
    </message>
    <message>
        <source>キーマップを開く</source>
        <translation>キーマップを開く</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>クリップを開いて空いているキーに置く</source>
        <translation>クリップを開いて空いているキーに置く</translation>
    </message>
    <message>
        <source>Motion!: 全画面で演奏を始める (Alt+F4 で終了)</source>
        <translation>Motion!: 全画面で演奏を始める (Alt+F4 で終了)</translation>
    </message>
    <message>
        <source>AUTOPILOT: 再生し書き出すテイク。クリックでテイクを選ぶ</source>
        <translation>AUTOPILOT: 再生し書き出すテイク。クリックでテイクを選ぶ</translation>
    </message>
    <message>
        <source>停止: 前の演奏が残したもの (レイヤー、ラッチしたキー、レベル) を止める</source>
        <translation>停止: 前の演奏が残したもの (レイヤー、ラッチしたキー、レベル) を止める</translation>
    </message>
    <message>
        <source>再生: テイクを全画面で自動演奏する (Alt+F4 で終了)</source>
        <translation>再生: テイクを全画面で自動演奏する (Alt+F4 で終了)</translation>
    </message>
    <message>
        <source>MODE: テイクを1回だけ再生するか、繰り返すか</source>
        <translation>MODE: テイクを1回だけ再生するか、繰り返すか</translation>
    </message>
    <message>
        <source>%1
開けないクリップです</source>
        <translation>%1
開けないクリップです</translation>
    </message>
    <message>
        <source>%1
%2 秒、%3 fps、%4×%5</source>
        <translation>%1
%2 秒、%3 fps、%4×%5</translation>
    </message>
    <message>
        <source>F%1: このバンクを表示 (クリップ: %2)</source>
        <translation>F%1: このバンクを表示 (クリップ: %2)</translation>
    </message>
    <message>
        <source>KEY SET: 表示中のバンク (F1–F9 か F キーの枠のクリックで切り替え)</source>
        <translation>KEY SET: 表示中のバンク (F1–F9 か F キーの枠のクリックで切り替え)</translation>
    </message>
</context>
</TS>
