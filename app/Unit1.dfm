object Form1: TForm1
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Kelvorn'
  ClientHeight = 331
  ClientWidth = 671
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  Position = poDesktopCenter
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Memo1: TMemo
    Left = 8
    Top = 8
    Width = 655
    Height = 149
    Anchors = [akLeft, akTop, akRight]
    Color = clWindow
    BorderStyle = bsSingle
    HideSelection = True
    Lines.Strings = (
      #20320#22909)
    ReadOnly = False
    ScrollBars = ssVertical
    TabOrder = 0
    TabStop = True
    WantReturns = True
    WantTabs = False
    WordWrap = True
    OnChange = Memo1Change
  end
  object Memo2: TMemo
    Left = 8
    Top = 171
    Width = 655
    Height = 149
    Anchors = [akLeft, akTop, akRight]
    Color = clWindow
    BorderStyle = bsSingle
    HideSelection = True
    ReadOnly = True
    ScrollBars = ssVertical
    TabOrder = 1
    TabStop = True
    WantReturns = True
    WantTabs = False
    WordWrap = True
  end
end
