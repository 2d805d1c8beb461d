*****************************************************************
* INVOICE.PRG - Invoicing for a small wholesale business
* Main program: opens the tables, shows the main menu and calls
* the customer, item and report modules.
*****************************************************************
INCLUDE $ 'COMMON.PRG'

DO OpenFiles

nChoice = 1
lQuit = .F.
DO WHILE .NOT. lQuit
   CLEAR
   @ 1, 0 TO 3, 79 DOUBLE
   @ 2, 3 SAY cCompany
   @ 2, 60 SAY DATE()
   @ 5, 25 PROMPT " Customers        "
   @ 6, 25 PROMPT " Enter invoice    "
   @ 7, 25 PROMPT " Print invoices   "
   @ 8, 25 PROMPT " Monthly summary  "
   @ 9, 25 PROMPT " Quit             "
   MENU TO nChoice
   DO CASE
      CASE nChoice = 1
         DO CustMenu
      CASE nChoice = 2
         DO EnterInv
      CASE nChoice = 3
         DO PrintInv WITH 0
      CASE nChoice = 4
         DO MonthSum
      CASE nChoice = 5 .OR. LASTKEY() = 27
         lQuit = .T.
      OTHERWISE
         ?? CHR(7)
   ENDCASE
ENDDO

CLOSE DATABASES
SET TALK ON
RETURN

*****************************************************************
* Opens every table with its index tags in its own work area.
*****************************************************************
PROCEDURE OpenFiles
   SELECT 1
   USE customer ORDER TAG cust_id ALIAS cust
   SELECT 2
   USE invoice ORDER TAG inv_no ALIAS inv
   SELECT 3
   USE invline ORDER TAG inv_no ALIAS line
   SELECT 4
   USE items ORDER TAG item_no
   IF .NOT. FILE("invoice.cdx")
      WAIT WINDOW 'Rebuilding the invoice index, please wait' NOWAIT
      SELECT inv
      INDEX ON inv_no TAG inv_no
   ENDIF
   SELECT cust
RETURN

*****************************************************************
* Error handler named by ON ERROR in COMMON.PRG.
*****************************************************************
PROCEDURE ErrTrap
PARAMETERS nError, cMessage, nLine
   PRIVATE nAnswer
   nAnswer = 0
   IF nError = 1705 .OR. nError = 109
      WAIT WINDOW "Record in use by another user - trying again" TIMEOUT 2
      RETRY
   ELSE
      ? "Error " + LTRIM(STR(nError)) + ": " + cMessage
      ? 'in line ' + LTRIM(STR(nLine)) + " of " + PROGRAM(1)
      WAIT "Press any key to return to the menu" TO cKey
   ENDIF
RETURN TO MASTER
