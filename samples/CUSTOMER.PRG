*****************************************************************
* CUSTOMER.PRG - customer maintenance: menu, add, edit, search
*****************************************************************
PROCEDURE CustMenu
   PRIVATE nPick
   nPick = 1
   DO WHILE nPick <> 0
      CLEAR
      @ 3, 30 SAY "CUSTOMERS"
      @ 5, 30 PROMPT "Add a customer "
      @ 6, 30 PROMPT "Edit a customer"
      @ 7, 30 PROMPT "List customers "
      MENU TO nPick
      DO CASE
         CASE nPick = 1
            DO AddCust
         CASE nPick = 2
            DO EditCust
         CASE nPick = 3
            DO ListCust
      ENDCASE
   ENDDO
RETURN

PROCEDURE AddCust
   PRIVATE cId
   SELECT cust
   SCATTER MEMVAR BLANK
   cId = NextId()
   @ 10, 5 SAY "Name    " GET m.name PICTURE "@!" VALID .NOT. EMPTY(m.name)
   @ 11, 5 SAY "Street  " GET m.street
   @ 12, 5 SAY "Town    " GET m.town
   @ 13, 5 SAY "Postcode" GET m.zip VALID ValidZip(m.zip)
   @ 14, 5 SAY "Credit  " GET m.credit PICTURE "99999.99" RANGE 0, 50000
   READ
   IF LASTKEY() <> 27
      APPEND BLANK
      GATHER MEMVAR
      REPLACE cust_id WITH cId, opened WITH DATE()
   ENDIF
RETURN

PROCEDURE EditCust
   PRIVATE cSeek
   cSeek = SPACE(6)
   @ 20, 5 SAY 'Customer number: ' GET cSeek PICTURE '@!'
   READ
   SELECT cust
   SEEK TRIM(cSeek)
   * Deliberate mistake: this IF is never closed, so it is still open
   * when the next PROCEDURE begins.
   IF FOUND()
      SCATTER MEMVAR
      @ 10, 5 SAY "Name    " GET m.name
      @ 11, 5 SAY "Street  " GET m.street
      @ 12, 5 SAY "Town    " GET m.town
      READ
      IF UPDATED()
         GATHER MEMVAR
      ENDIF
RETURN

PROCEDURE ListCust
   PRIVATE nRow
   nRow = 2
   CLEAR
   SELECT cust
   SET ORDER TO TAG name
   GO TOP
   SCAN FOR credit > 0
      @ nRow, 0 SAY cust_id + " " + LEFT(name, 30) + " " + town
      nRow = nRow + 1
      IF nRow > 22
         WAIT 'More...'
         CLEAR
         nRow = 2
      ENDIF
   ENDSCAN
   SET ORDER TO TAG cust_id
   WAIT
RETURN

*****************************************************************
* The next free customer number, six digits with leading zeros.
*****************************************************************
FUNCTION NextId
   PRIVATE nLast, nRec
   nRec = RECNO()
   SET ORDER TO TAG cust_id
   GO BOTTOM
   nLast = IIF(EOF(), 0, VAL(cust_id))
   GO nRec
RETURN PADL(LTRIM(STR(nLast + 1)), 6, "0")

FUNCTION ValidZip(cZip)
   PRIVATE lOk, i
   lOk = .NOT. EMPTY(cZip)
   FOR i = 1 TO LEN(TRIM(cZip))
      IF .NOT. (ISDIGIT(SUBSTR(cZip, i, 1)) .OR. ISALPHA(SUBSTR(cZip, i, 1)) ;
            .OR. SUBSTR(cZip, i, 1) = " ")
         lOk = .F.
         EXIT
      ENDIF
   ENDFOR
   IF .NOT. lOk
      WAIT WINDOW "Postcodes hold letters, digits and blanks only" NOWAIT
   ENDIF
RETURN lOk
