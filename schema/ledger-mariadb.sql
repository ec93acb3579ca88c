-- The host ledger's tables for MariaDB. Text compares without regard to letter case
-- (utf8mb4_unicode_ci); amounts in currency units with four decimals.
-- Every column but the key has a default, so rows that set only their key can be inserted.
-- Indexes are declared in their tables: the server alters a table for each CREATE INDEX, and a
-- ledger then takes twice the disk writes to create.

-- One row per ledger transaction; a reserved number is a row with only its key set.
CREATE TABLE Transactions (
  Entity_No SMALLINT NOT NULL,
  Trans_No INT NOT NULL,
  Yr SMALLINT NOT NULL,
  Mth SMALLINT DEFAULT 0,
  Journal_No INT DEFAULT 0,
  Check_No INT DEFAULT 0,
  Pay_No INT DEFAULT 0,
  Trans_Date DATE,
  Status SMALLINT DEFAULT 0,
  Amount DECIMAL(19,4) DEFAULT 0,
  Amt_Currency VARCHAR(255),
  Account_No INT DEFAULT 0,
  Dis_No INT DEFAULT 0,
  InvMemo_No INT DEFAULT 0,
  PRIMARY KEY (Entity_No, Yr, Trans_No),
  INDEX Transactions_Journal (Entity_No, Yr, Journal_No, Mth),
  INDEX Transactions_Account (Entity_No, Account_No)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The lines of split transactions, numbered 1, 2, 3 ... within a transaction.
CREATE TABLE Distributions (
  Entity_No SMALLINT NOT NULL,
  Dis_No INT DEFAULT 0,
  Yr SMALLINT NOT NULL,
  Trans_No INT NOT NULL,
  Line_No SMALLINT NOT NULL,
  Account_No INT DEFAULT 0,
  Memos VARCHAR(255),
  Amount DECIMAL(19,4) DEFAULT 0,
  Amt_Currency VARCHAR(255),
  Dis_Ptr INT DEFAULT 0,
  PRIMARY KEY (Entity_No, Yr, Trans_No, Line_No),
  INDEX Distributions_Account (Entity_No, Account_No)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Investment memos: quantity, date, tax basis and symbol of a lot.
CREATE TABLE Memos (
  Entity_No SMALLINT NOT NULL,
  Memo_No INT NOT NULL,
  Yr SMALLINT NOT NULL,
  Memos VARCHAR(255),
  Inv_Date DATE,
  Qty DOUBLE DEFAULT 0,
  Memo_Type SMALLINT DEFAULT 0,
  Inv_Trans INT DEFAULT 0,
  Tax_Basis DECIMAL(19,4) DEFAULT 0,
  Amt_Currency VARCHAR(255),
  Symbol VARCHAR(255),
  Memo_Ptr INT DEFAULT 0,
  PRIMARY KEY (Entity_No, Yr, Memo_No)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Names typed in the register without a payee record.
CREATE TABLE MemoPayees (
  Entity_No SMALLINT NOT NULL,
  Memo_Pay_No INT NOT NULL,
  Yr SMALLINT NOT NULL,
  Memo_Pay_Name VARCHAR(255),
  PRIMARY KEY (Entity_No, Yr, Memo_Pay_No)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The chart's accounts.
CREATE TABLE Accounts (
  Entity_No SMALLINT NOT NULL,
  Account_No INT NOT NULL,
  Account_Name VARCHAR(255),
  Account_Class SMALLINT DEFAULT 0,
  Start_Date DATE,
  Delete_Date DATE,
  Account_Code INT DEFAULT 0,
  Amt_Currency VARCHAR(255),
  Cash_Flow SMALLINT DEFAULT 0,
  Format_Type SMALLINT DEFAULT 0,
  Date_Acquired DATE,
  Date_Sold DATE,
  Symbol VARCHAR(255),
  CUSIP VARCHAR(255),
  Account_Desc VARCHAR(255),
  Broker_Account_Id VARCHAR(255),
  Evaluation_Date DATE,
  Price DOUBLE DEFAULT 0,
  Tax_Basis DECIMAL(19,4) DEFAULT 0,
  Cost_Basis DECIMAL(19,4) DEFAULT 0,
  Qty DOUBLE DEFAULT 0,
  Proceeds DECIMAL(19,4) DEFAULT 0,
  Last_Check_No INT DEFAULT 0,
  Form_No DOUBLE DEFAULT 0,
  PRIMARY KEY (Entity_No, Account_No),
  INDEX Accounts_Code (Entity_No, Account_Code)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Accounts in display order; the row at Index_No 0 holds the count.
CREATE TABLE AccountIdx (
  Entity_No SMALLINT NOT NULL,
  Account_No INT DEFAULT 0,
  Index_No INT NOT NULL,
  PRIMARY KEY (Entity_No, Index_No),
  INDEX AccountIdx_Account (Entity_No, Account_No)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One row per account and year: opening balance, balance after each month, budgets and holdings.
-- Amounts are NOT NULL DEFAULT 0, so a key-only row can be posted to with col = col + n.
CREATE TABLE Balances (
  Entity_No SMALLINT NOT NULL,
  Account_No INT NOT NULL,
  Yr SMALLINT NOT NULL,
  Payment DECIMAL(19,4) NOT NULL DEFAULT 0,
  Balance0 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Balance1 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Balance2 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Balance3 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Balance4 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Balance5 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Balance6 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Balance7 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Balance8 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Balance9 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Balance10 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Balance11 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Balance12 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Budget1 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Budget2 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Budget3 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Budget4 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Budget5 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Budget6 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Budget7 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Budget8 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Budget9 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Budget10 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Budget11 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Budget12 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Cost0 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Cost1 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Cost2 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Cost3 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Cost4 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Cost5 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Cost6 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Cost7 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Cost8 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Cost9 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Cost10 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Cost11 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Cost12 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Tax0 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Tax1 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Tax2 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Tax3 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Tax4 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Tax5 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Tax6 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Tax7 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Tax8 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Tax9 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Tax10 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Tax11 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Tax12 DECIMAL(19,4) NOT NULL DEFAULT 0,
  Qty0 DOUBLE NOT NULL DEFAULT 0,
  Qty1 DOUBLE NOT NULL DEFAULT 0,
  Qty2 DOUBLE NOT NULL DEFAULT 0,
  Qty3 DOUBLE NOT NULL DEFAULT 0,
  Qty4 DOUBLE NOT NULL DEFAULT 0,
  Qty5 DOUBLE NOT NULL DEFAULT 0,
  Qty6 DOUBLE NOT NULL DEFAULT 0,
  Qty7 DOUBLE NOT NULL DEFAULT 0,
  Qty8 DOUBLE NOT NULL DEFAULT 0,
  Qty9 DOUBLE NOT NULL DEFAULT 0,
  Qty10 DOUBLE NOT NULL DEFAULT 0,
  Qty11 DOUBLE NOT NULL DEFAULT 0,
  Qty12 DOUBLE NOT NULL DEFAULT 0,
  Price0 DOUBLE NOT NULL DEFAULT 0,
  Price1 DOUBLE NOT NULL DEFAULT 0,
  Price2 DOUBLE NOT NULL DEFAULT 0,
  Price3 DOUBLE NOT NULL DEFAULT 0,
  Price4 DOUBLE NOT NULL DEFAULT 0,
  Price5 DOUBLE NOT NULL DEFAULT 0,
  Price6 DOUBLE NOT NULL DEFAULT 0,
  Price7 DOUBLE NOT NULL DEFAULT 0,
  Price8 DOUBLE NOT NULL DEFAULT 0,
  Price9 DOUBLE NOT NULL DEFAULT 0,
  Price10 DOUBLE NOT NULL DEFAULT 0,
  Price11 DOUBLE NOT NULL DEFAULT 0,
  Price12 DOUBLE NOT NULL DEFAULT 0,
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
  PRIMARY KEY (Entity_No, Account_No, Yr),
  INDEX Balances_Year (Entity_No, Yr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Chart groups: classes, groups and categories.
CREATE TABLE COA (
  Group_No INT NOT NULL,
  Group_Name VARCHAR(255),
  Account_Code INT DEFAULT 0,
  Format_Type SMALLINT DEFAULT 0,
  Tax_Code SMALLINT DEFAULT 0,
  Group_Type SMALLINT DEFAULT 0,
  Entity_No SMALLINT NOT NULL,
  PRIMARY KEY (Entity_No, Group_No)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The chart from top to bottom; the row at Index_No 0 holds the count.
CREATE TABLE COAIdx (
  Entity_No SMALLINT NOT NULL,
  Index_No INT NOT NULL,
  Account_Code INT DEFAULT 0,
  Tax_Code SMALLINT DEFAULT 0,
  Group_Type SMALLINT DEFAULT 0,
  Pass SMALLINT DEFAULT 0,
  Group_No INT DEFAULT 0,
  PRIMARY KEY (Entity_No, Index_No)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One row per entity: its name, fiscal calendar and settings.
CREATE TABLE Entity (
  Entity_No SMALLINT NOT NULL,
  Entity_Name VARCHAR(255),
  Entity_Type SMALLINT DEFAULT 0,
  Last_Accessed DATE,
  Last_Year_Accessed SMALLINT DEFAULT 0,
  Entity_Password VARCHAR(255),
  First_Name VARCHAR(255),
  Spouse VARCHAR(255),
  Last_Name VARCHAR(255),
  Calendar VARCHAR(255),
  Active_Month SMALLINT DEFAULT 0,
  Start_Month SMALLINT DEFAULT 0,
  End_Month SMALLINT DEFAULT 0,
  Status SMALLINT DEFAULT 0,
  Output_Mode SMALLINT DEFAULT 0,
  Logon SMALLINT DEFAULT 0,
  Time_Log VARCHAR(255),
  Operator VARCHAR(255),
  Prepared_By VARCHAR(255),
  User_Amt0 DOUBLE DEFAULT 0,
  User_Amt1 DOUBLE DEFAULT 0,
  User_Amt2 DOUBLE DEFAULT 0,
  User_Amt3 DOUBLE DEFAULT 0,
  User_Amt4 DOUBLE DEFAULT 0,
  User_Amt5 DOUBLE DEFAULT 0,
  User_Amt6 DOUBLE DEFAULT 0,
  User_Amt7 DOUBLE DEFAULT 0,
  User_Amt8 DOUBLE DEFAULT 0,
  User_Amt9 DOUBLE DEFAULT 0,
  User_Amt10 DOUBLE DEFAULT 0,
  Opt_Sys SMALLINT DEFAULT 0,
  Opt_Trans_Entry SMALLINT DEFAULT 0,
  Opt_Status SMALLINT DEFAULT 0,
  Opt_Add_Symbol SMALLINT DEFAULT 0,
  Opt_Closed_Months SMALLINT DEFAULT 0,
  Last_Trans_Cat SMALLINT DEFAULT 0,
  Journal INT DEFAULT 0,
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
  MNT VARCHAR(255),
  Bottom_Margin SMALLINT DEFAULT 0,
  Data_Version VARCHAR(255),
  Year_List VARCHAR(255),
  Deleted SMALLINT DEFAULT 0,
  Deleted_Date DATE,
  Entity_Abbr VARCHAR(255),
  Opt_Closed_Year SMALLINT DEFAULT 0,
  Logon_User VARCHAR(255),
  PRIMARY KEY (Entity_No)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The version of the host's database layout, in one row.
CREATE TABLE DBVersion (
  VerNo DOUBLE DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Payees and payors.
CREATE TABLE Payee (
  Pay_Name VARCHAR(255),
  Pay_No INT NOT NULL,
  Pay_For VARCHAR(255),
  Entity_No SMALLINT NOT NULL,
  Address_No INT DEFAULT 0,
  Start_Date DATE,
  Delete_Date DATE,
  Set_No SMALLINT DEFAULT 0,
  Due_Date DATE,
  PayeePayor SMALLINT DEFAULT 0,
  How_Often SMALLINT DEFAULT 0,
  How_OftenNo SMALLINT DEFAULT 0,
  MD SMALLINT DEFAULT 0,
  PRIMARY KEY (Entity_No, Pay_No),
  INDEX Payee_Name (Entity_No, Pay_Name),
  INDEX Payee_Address (Address_No)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- A payee's memorised and automatic-entry lines, 0 to 99.
CREATE TABLE PayeeAE (
  Entity_No SMALLINT NOT NULL,
  Pay_No INT NOT NULL,
  Line_No SMALLINT NOT NULL,
  Account_No INT DEFAULT 0,
  Pay_Action SMALLINT DEFAULT 0,
  Pay_Memo VARCHAR(255),
  Amount DECIMAL(19,4) DEFAULT 0,
  PRIMARY KEY (Entity_No, Pay_No, Line_No)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Payees in name order; the row at Index_No 0 holds the count.
CREATE TABLE PayeeIdx (
  Entity_No SMALLINT NOT NULL,
  Pay_No INT DEFAULT 0,
  Index_No INT NOT NULL,
  PRIMARY KEY (Entity_No, Index_No),
  INDEX PayeeIdx_Payee (Entity_No, Pay_No)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Names and addresses shared by the payees of all entities.
CREATE TABLE Address (
  Address_No INT NOT NULL,
  Name VARCHAR(255),
  Company VARCHAR(255),
  Street VARCHAR(255),
  Street2 VARCHAR(255),
  City VARCHAR(255),
  State VARCHAR(255),
  Zip VARCHAR(255),
  Country VARCHAR(255),
  Phone VARCHAR(255),
  Contact VARCHAR(255),
  Misc1 VARCHAR(255),
  Misc2 VARCHAR(255),
  Misc3 VARCHAR(255),
  Misc4 VARCHAR(255),
  Misc5 VARCHAR(255),
  Misc6 VARCHAR(255),
  Misc7 VARCHAR(255),
  Misc8 VARCHAR(255),
  Misc9 VARCHAR(255),
  Cell_Phone VARCHAR(255),
  Tax_ID VARCHAR(255),
  PRIMARY KEY (Address_No)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
