-- The host ledger's tables for SQLite. Text compares without regard to letter case (NOCASE),
-- as in the host's engines; dates are stored as 'yyyy-mm-dd' text; amounts in currency units.
-- Every column but the key has a default, so rows that set only their key can be inserted.

-- One row per ledger transaction; a reserved number is a row with only its key set.
CREATE TABLE Transactions (
  Entity_No SMALLINT NOT NULL,
  Trans_No INTEGER NOT NULL,
  Yr SMALLINT NOT NULL,
  Mth SMALLINT DEFAULT 0,
  Journal_No INTEGER DEFAULT 0,
  Check_No INTEGER DEFAULT 0,
  Pay_No INTEGER DEFAULT 0,
  Trans_Date DATE,
  Status SMALLINT DEFAULT 0,
  Amount REAL DEFAULT 0,
  Amt_Currency TEXT COLLATE NOCASE,
  Account_No INTEGER DEFAULT 0,
  Dis_No INTEGER DEFAULT 0,
  InvMemo_No INTEGER DEFAULT 0,
  PRIMARY KEY (Entity_No, Yr, Trans_No)
);
CREATE INDEX Transactions_Journal ON Transactions (Entity_No, Yr, Journal_No, Mth);
CREATE INDEX Transactions_Account ON Transactions (Entity_No, Account_No);

-- The lines of split transactions, numbered 1, 2, 3 ... within a transaction.
CREATE TABLE Distributions (
  Entity_No SMALLINT NOT NULL,
  Dis_No INTEGER DEFAULT 0,
  Yr SMALLINT NOT NULL,
  Trans_No INTEGER NOT NULL,
  Line_No SMALLINT NOT NULL,
  Account_No INTEGER DEFAULT 0,
  Memos TEXT COLLATE NOCASE,
  Amount REAL DEFAULT 0,
  Amt_Currency TEXT COLLATE NOCASE,
  Dis_Ptr INTEGER DEFAULT 0,
  PRIMARY KEY (Entity_No, Yr, Trans_No, Line_No)
);
CREATE INDEX Distributions_Account ON Distributions (Entity_No, Account_No);

-- Investment memos: quantity, date, tax basis and symbol of a lot.
CREATE TABLE Memos (
  Entity_No SMALLINT NOT NULL,
  Memo_No INTEGER NOT NULL,
  Yr SMALLINT NOT NULL,
  Memos TEXT COLLATE NOCASE,
  Inv_Date DATE,
  Qty REAL DEFAULT 0,
  Memo_Type SMALLINT DEFAULT 0,
  Inv_Trans INTEGER DEFAULT 0,
  Tax_Basis REAL DEFAULT 0,
  Amt_Currency TEXT COLLATE NOCASE,
  Symbol TEXT COLLATE NOCASE,
  Memo_Ptr INTEGER DEFAULT 0,
  PRIMARY KEY (Entity_No, Yr, Memo_No)
);

-- Names typed in the register without a payee record.
CREATE TABLE MemoPayees (
  Entity_No SMALLINT NOT NULL,
  Memo_Pay_No INTEGER NOT NULL,
  Yr SMALLINT NOT NULL,
  Memo_Pay_Name TEXT COLLATE NOCASE,
  PRIMARY KEY (Entity_No, Yr, Memo_Pay_No)
);

-- The chart's accounts.
CREATE TABLE Accounts (
  Entity_No SMALLINT NOT NULL,
  Account_No INTEGER NOT NULL,
  Account_Name TEXT COLLATE NOCASE,
  Account_Class SMALLINT DEFAULT 0,
  Start_Date DATE,
  Delete_Date DATE,
  Account_Code INTEGER DEFAULT 0,
  Amt_Currency TEXT COLLATE NOCASE,
  Cash_Flow SMALLINT DEFAULT 0,
  Format_Type SMALLINT DEFAULT 0,
  Date_Acquired DATE,
  Date_Sold DATE,
  Symbol TEXT COLLATE NOCASE,
  CUSIP TEXT COLLATE NOCASE,
  Account_Desc TEXT COLLATE NOCASE,
  Broker_Account_Id TEXT COLLATE NOCASE,
  Evaluation_Date DATE,
  Price REAL DEFAULT 0,
  Tax_Basis REAL DEFAULT 0,
  Cost_Basis REAL DEFAULT 0,
  Qty REAL DEFAULT 0,
  Proceeds REAL DEFAULT 0,
  Last_Check_No INTEGER DEFAULT 0,
  Form_No REAL DEFAULT 0,
  PRIMARY KEY (Entity_No, Account_No)
);
CREATE INDEX Accounts_Code ON Accounts (Entity_No, Account_Code);

-- Accounts in display order; the row at Index_No 0 holds the count.
CREATE TABLE AccountIdx (
  Entity_No SMALLINT NOT NULL,
  Account_No INTEGER DEFAULT 0,
  Index_No INTEGER NOT NULL,
  PRIMARY KEY (Entity_No, Index_No)
);
CREATE INDEX AccountIdx_Account ON AccountIdx (Entity_No, Account_No);

-- One row per account and year: opening balance, balance after each month, budgets and holdings.
-- Amounts are NOT NULL DEFAULT 0, so a key-only row can be posted to with col = col + n.
CREATE TABLE Balances (
  Entity_No SMALLINT NOT NULL,
  Account_No INTEGER NOT NULL,
  Yr SMALLINT NOT NULL,
  Payment REAL NOT NULL DEFAULT 0,
  Balance0 REAL NOT NULL DEFAULT 0,
  Balance1 REAL NOT NULL DEFAULT 0,
  Balance2 REAL NOT NULL DEFAULT 0,
  Balance3 REAL NOT NULL DEFAULT 0,
  Balance4 REAL NOT NULL DEFAULT 0,
  Balance5 REAL NOT NULL DEFAULT 0,
  Balance6 REAL NOT NULL DEFAULT 0,
  Balance7 REAL NOT NULL DEFAULT 0,
  Balance8 REAL NOT NULL DEFAULT 0,
  Balance9 REAL NOT NULL DEFAULT 0,
  Balance10 REAL NOT NULL DEFAULT 0,
  Balance11 REAL NOT NULL DEFAULT 0,
  Balance12 REAL NOT NULL DEFAULT 0,
  Budget1 REAL NOT NULL DEFAULT 0,
  Budget2 REAL NOT NULL DEFAULT 0,
  Budget3 REAL NOT NULL DEFAULT 0,
  Budget4 REAL NOT NULL DEFAULT 0,
  Budget5 REAL NOT NULL DEFAULT 0,
  Budget6 REAL NOT NULL DEFAULT 0,
  Budget7 REAL NOT NULL DEFAULT 0,
  Budget8 REAL NOT NULL DEFAULT 0,
  Budget9 REAL NOT NULL DEFAULT 0,
  Budget10 REAL NOT NULL DEFAULT 0,
  Budget11 REAL NOT NULL DEFAULT 0,
  Budget12 REAL NOT NULL DEFAULT 0,
  Cost0 REAL NOT NULL DEFAULT 0,
  Cost1 REAL NOT NULL DEFAULT 0,
  Cost2 REAL NOT NULL DEFAULT 0,
  Cost3 REAL NOT NULL DEFAULT 0,
  Cost4 REAL NOT NULL DEFAULT 0,
  Cost5 REAL NOT NULL DEFAULT 0,
  Cost6 REAL NOT NULL DEFAULT 0,
  Cost7 REAL NOT NULL DEFAULT 0,
  Cost8 REAL NOT NULL DEFAULT 0,
  Cost9 REAL NOT NULL DEFAULT 0,
  Cost10 REAL NOT NULL DEFAULT 0,
  Cost11 REAL NOT NULL DEFAULT 0,
  Cost12 REAL NOT NULL DEFAULT 0,
  Tax0 REAL NOT NULL DEFAULT 0,
  Tax1 REAL NOT NULL DEFAULT 0,
  Tax2 REAL NOT NULL DEFAULT 0,
  Tax3 REAL NOT NULL DEFAULT 0,
  Tax4 REAL NOT NULL DEFAULT 0,
  Tax5 REAL NOT NULL DEFAULT 0,
  Tax6 REAL NOT NULL DEFAULT 0,
  Tax7 REAL NOT NULL DEFAULT 0,
  Tax8 REAL NOT NULL DEFAULT 0,
  Tax9 REAL NOT NULL DEFAULT 0,
  Tax10 REAL NOT NULL DEFAULT 0,
  Tax11 REAL NOT NULL DEFAULT 0,
  Tax12 REAL NOT NULL DEFAULT 0,
  Qty0 REAL NOT NULL DEFAULT 0,
  Qty1 REAL NOT NULL DEFAULT 0,
  Qty2 REAL NOT NULL DEFAULT 0,
  Qty3 REAL NOT NULL DEFAULT 0,
  Qty4 REAL NOT NULL DEFAULT 0,
  Qty5 REAL NOT NULL DEFAULT 0,
  Qty6 REAL NOT NULL DEFAULT 0,
  Qty7 REAL NOT NULL DEFAULT 0,
  Qty8 REAL NOT NULL DEFAULT 0,
  Qty9 REAL NOT NULL DEFAULT 0,
  Qty10 REAL NOT NULL DEFAULT 0,
  Qty11 REAL NOT NULL DEFAULT 0,
  Qty12 REAL NOT NULL DEFAULT 0,
  Price0 REAL NOT NULL DEFAULT 0,
  Price1 REAL NOT NULL DEFAULT 0,
  Price2 REAL NOT NULL DEFAULT 0,
  Price3 REAL NOT NULL DEFAULT 0,
  Price4 REAL NOT NULL DEFAULT 0,
  Price5 REAL NOT NULL DEFAULT 0,
  Price6 REAL NOT NULL DEFAULT 0,
  Price7 REAL NOT NULL DEFAULT 0,
  Price8 REAL NOT NULL DEFAULT 0,
  Price9 REAL NOT NULL DEFAULT 0,
  Price10 REAL NOT NULL DEFAULT 0,
  Price11 REAL NOT NULL DEFAULT 0,
  Price12 REAL NOT NULL DEFAULT 0,
  Eval_Date0 DATE,
  Eval_Date1 DATE,
  Eval_Date2 DATE,
  Eval_Date3 DATE,
  Eval_Date4 DATE,
  Eval_Date5 DATE,
  Eval_Date6 DATE,
  Eval_Date7 DATE,
  Eval_Date8 DATE,
  Eval_Date9 DATE,
  Eval_Date10 DATE,
  Eval_Date11 DATE,
  Eval_Date12 DATE,
  PRIMARY KEY (Entity_No, Account_No, Yr)
);
CREATE INDEX Balances_Year ON Balances (Entity_No, Yr);

-- Chart groups: classes, groups and categories.
CREATE TABLE COA (
  Group_No INTEGER NOT NULL,
  Group_Name TEXT COLLATE NOCASE,
  Account_Code INTEGER DEFAULT 0,
  Format_Type SMALLINT DEFAULT 0,
  Tax_Code SMALLINT DEFAULT 0,
  Group_Type SMALLINT DEFAULT 0,
  Entity_No SMALLINT NOT NULL,
  PRIMARY KEY (Entity_No, Group_No)
);

-- The chart from top to bottom; the row at Index_No 0 holds the count.
CREATE TABLE COAIdx (
  Entity_No SMALLINT NOT NULL,
  Index_No INTEGER NOT NULL,
  Account_Code INTEGER DEFAULT 0,
  Tax_Code SMALLINT DEFAULT 0,
  Group_Type SMALLINT DEFAULT 0,
  Pass SMALLINT DEFAULT 0,
  Group_No INTEGER DEFAULT 0,
  PRIMARY KEY (Entity_No, Index_No)
);

-- One row per entity: its name, fiscal calendar and settings.
CREATE TABLE Entity (
  Entity_No SMALLINT NOT NULL,
  Entity_Name TEXT COLLATE NOCASE,
  Entity_Type SMALLINT DEFAULT 0,
  Last_Accessed DATE,
  Last_Year_Accessed SMALLINT DEFAULT 0,
  Entity_Password TEXT COLLATE NOCASE,
  First_Name TEXT COLLATE NOCASE,
  Spouse TEXT COLLATE NOCASE,
  Last_Name TEXT COLLATE NOCASE,
  Calendar TEXT COLLATE NOCASE,
  Active_Month SMALLINT DEFAULT 0,
  Start_Month SMALLINT DEFAULT 0,
  End_Month SMALLINT DEFAULT 0,
  Status SMALLINT DEFAULT 0,
  Output_Mode SMALLINT DEFAULT 0,
  Logon SMALLINT DEFAULT 0,
  Time_Log TEXT COLLATE NOCASE,
  Operator TEXT COLLATE NOCASE,
  Prepared_By TEXT COLLATE NOCASE,
  User_Amt0 REAL DEFAULT 0,
  User_Amt1 REAL DEFAULT 0,
  User_Amt2 REAL DEFAULT 0,
  User_Amt3 REAL DEFAULT 0,
  User_Amt4 REAL DEFAULT 0,
  User_Amt5 REAL DEFAULT 0,
  User_Amt6 REAL DEFAULT 0,
  User_Amt7 REAL DEFAULT 0,
  User_Amt8 REAL DEFAULT 0,
  User_Amt9 REAL DEFAULT 0,
  User_Amt10 REAL DEFAULT 0,
  Opt_Sys SMALLINT DEFAULT 0,
  Opt_Trans_Entry SMALLINT DEFAULT 0,
  Opt_Status SMALLINT DEFAULT 0,
  Opt_Add_Symbol SMALLINT DEFAULT 0,
  Opt_Closed_Months SMALLINT DEFAULT 0,
  Last_Trans_Cat SMALLINT DEFAULT 0,
  Journal INTEGER DEFAULT 0,
  Cap_Gain_Short_ActNo SMALLINT DEFAULT 0,
  Cap_Gain_Mid_ActNo SMALLINT DEFAULT 0,
  Cap_Gain_Long_ActNo SMALLINT DEFAULT 0,
  Transfer_Clr_ActNo SMALLINT DEFAULT 0,
  Unreal_Gain_ActNo SMALLINT DEFAULT 0,
  Opt_Print_Check SMALLINT DEFAULT 0,
  Opt_Act_Inv SMALLINT DEFAULT 0,
  Last_Eval_Date DATE,
  Last_Report_Group SMALLINT DEFAULT 0,
  Last_Report_No SMALLINT DEFAULT 0,
  Opt_New_Year SMALLINT DEFAULT 0,
  Opt_Act_Name SMALLINT DEFAULT 0,
  Opt_Pay_Name SMALLINT DEFAULT 0,
  Prev_Version SMALLINT DEFAULT 0,
  Rpt_Opt_ISBS SMALLINT DEFAULT 0,
  Rpt_Opt_ISBS2 SMALLINT DEFAULT 0,
  Rpt_Opt_ISBS3 SMALLINT DEFAULT 0,
  Rpt_Opt_IS_PercentNo SMALLINT DEFAULT 0,
  Rpt_Opt_BS_PercentNo SMALLINT DEFAULT 0,
  Rpt_Opt_IS_Titles SMALLINT DEFAULT 0,
  Rpt_Opt_BS_Titles SMALLINT DEFAULT 0,
  Rpt_Opt_Tax SMALLINT DEFAULT 0,
  Rpt_Opt_Inv SMALLINT DEFAULT 0,
  Rpt_Opt_Inv2 SMALLINT DEFAULT 0,
  Rpt_Opt_Trans_Entry SMALLINT DEFAULT 0,
  Rpt_Sort_Trans_Entry SMALLINT DEFAULT 0,
  Rpt_Trans_Entry_Status SMALLINT DEFAULT 0,
  Rpt_Opt_Trans_Pay SMALLINT DEFAULT 0,
  Rpt_Opt_Trans_Act SMALLINT DEFAULT 0,
  Rpt_Sort_Trans_Act SMALLINT DEFAULT 0,
  Rpt_Opt_Trial_Bal SMALLINT DEFAULT 0,
  Rpt_Opt_COA SMALLINT DEFAULT 0,
  MNT TEXT COLLATE NOCASE,
  Bottom_Margin SMALLINT DEFAULT 0,
  Data_Version TEXT COLLATE NOCASE,
  Year_List TEXT COLLATE NOCASE,
  Deleted SMALLINT DEFAULT 0,
  Deleted_Date DATE,
  Entity_Abbr TEXT COLLATE NOCASE,
  Opt_Closed_Year SMALLINT DEFAULT 0,
  Logon_User TEXT COLLATE NOCASE,
  PRIMARY KEY (Entity_No)
);

-- The version of the host's database layout, in one row.
CREATE TABLE DBVersion (
  VerNo REAL DEFAULT 0
);

-- Payees and payors.
CREATE TABLE Payee (
  Pay_Name TEXT COLLATE NOCASE,
  Pay_No INTEGER NOT NULL,
  Pay_For TEXT COLLATE NOCASE,
  Entity_No SMALLINT NOT NULL,
  Address_No INTEGER DEFAULT 0,
  Start_Date DATE,
  Delete_Date DATE,
  Set_No SMALLINT DEFAULT 0,
  Due_Date DATE,
  PayeePayor SMALLINT DEFAULT 0,
  How_Often SMALLINT DEFAULT 0,
  How_OftenNo SMALLINT DEFAULT 0,
  MD SMALLINT DEFAULT 0,
  PRIMARY KEY (Entity_No, Pay_No)
);
CREATE INDEX Payee_Name ON Payee (Entity_No, Pay_Name);
CREATE INDEX Payee_Address ON Payee (Address_No);

-- A payee's memorised and automatic-entry lines, 0 to 99.
CREATE TABLE PayeeAE (
  Entity_No SMALLINT NOT NULL,
  Pay_No INTEGER NOT NULL,
  Line_No SMALLINT NOT NULL,
  Account_No INTEGER DEFAULT 0,
  Pay_Action SMALLINT DEFAULT 0,
  Pay_Memo TEXT COLLATE NOCASE,
  Amount REAL DEFAULT 0,
  PRIMARY KEY (Entity_No, Pay_No, Line_No)
);

-- Payees in name order; the row at Index_No 0 holds the count.
CREATE TABLE PayeeIdx (
  Entity_No SMALLINT NOT NULL,
  Pay_No INTEGER DEFAULT 0,
  Index_No INTEGER NOT NULL,
  PRIMARY KEY (Entity_No, Index_No)
);
CREATE INDEX PayeeIdx_Payee ON PayeeIdx (Entity_No, Pay_No);

-- Names and addresses shared by the payees of all entities.
CREATE TABLE Address (
  Address_No INTEGER NOT NULL,
  Name TEXT COLLATE NOCASE,
  Company TEXT COLLATE NOCASE,
  Street TEXT COLLATE NOCASE,
  Street2 TEXT COLLATE NOCASE,
  City TEXT COLLATE NOCASE,
  State TEXT COLLATE NOCASE,
  Zip TEXT COLLATE NOCASE,
  Country TEXT COLLATE NOCASE,
  Phone TEXT COLLATE NOCASE,
  Contact TEXT COLLATE NOCASE,
  Misc1 TEXT COLLATE NOCASE,
  Misc2 TEXT COLLATE NOCASE,
  Misc3 TEXT COLLATE NOCASE,
  Misc4 TEXT COLLATE NOCASE,
  Misc5 TEXT COLLATE NOCASE,
  Misc6 TEXT COLLATE NOCASE,
  Misc7 TEXT COLLATE NOCASE,
  Misc8 TEXT COLLATE NOCASE,
  Misc9 TEXT COLLATE NOCASE,
  Cell_Phone TEXT COLLATE NOCASE,
  Tax_ID TEXT COLLATE NOCASE,
  PRIMARY KEY (Address_No)
);
