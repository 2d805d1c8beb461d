*****************************************************************
* REPORTS.PRG - printed invoices and the monthly summary
*****************************************************************
PROCEDURE PrintInv
PARAMETERS nOnly
   PRIVATE nTotal, nPage, nCount
   nTotal = 0
   nPage = 0
   nCount = 0
   SET DEVICE TO PRINTER
   SET PRINTER ON
   SELECT inv
   SET RELATION TO cust_id INTO cust
   SCAN FOR nOnly = 0 .OR. inv_no = nOnly
      nPage = nPage + 1
      nCount = nCount + 1
      DO PrintHead WITH nPage
      SELECT line
      SEEK inv.inv_no
      nRow = 12
      DO WHILE inv_no = inv.inv_no .AND. .NOT. EOF()
         @ nRow, 5 SAY item_no
         @ nRow, 20 SAY qty PICTURE "9999"
         @ nRow, 30 SAY price PICTURE "99,999.99"
         @ nRow, 45 SAY qty * price PICTURE "999,999.99"
         nRow = nRow + 1
         SKIP
      ENDDO
      SELECT inv
      @ nRow + 1, 30 SAY "Net"
      @ nRow + 1, 45 SAY net PICTURE "999,999.99"
      @ nRow + 2, 30 SAY 'VAT'
      @ nRow + 2, 45 SAY vat PICTURE "999,999.99"
      nTotal = nTotal + net + vat
      EJECT
   ENDSCAN
   SET PRINTER OFF
   SET DEVICE TO SCREEN
   * Deliberate mistake: the closing double quote is missing.
   ? "Invoices printed: + LTRIM(STR(nCount))
   ? 'Total invoiced:  ' + STR(nTotal, 12, 2)
RETURN

PROCEDURE PrintHead
PARAMETERS nPageNo
   @ 1, 5 SAY cCompany
   @ 1, 60 SAY "Page " + LTRIM(STR(nPageNo))
   @ 3, 5 SAY "INVOICE No. " + LTRIM(STR(inv.inv_no))
   @ 3, 40 SAY "Date: " + DTOC(inv.inv_date)
   @ 5, 5 SAY cust.name
   @ 6, 5 SAY cust.street
   @ 7, 5 SAY TRIM(cust.zip) + " " + cust.town
   @ 10, 5 SAY "Item           Qty      Price         Amount"
RETURN

*****************************************************************
* Monthly summary: the net total of each month of one year.
*****************************************************************
PROCEDURE MonthSum
   PRIVATE nYear, aMonth, nMonth, cBar
   DIMENSION aMonth[12]
   STORE 0 TO aMonth
   nYear = YEAR(DATE())
   @ 20, 5 SAY "Year" GET nYear PICTURE "9999"
   READ
   SELECT inv
   SCAN FOR YEAR(inv_date) = nYear
      aMonth[MONTH(inv_date)] = aMonth[MONTH(inv_date)] + net
   ENDSCAN
   CLEAR
   @ 1, 5 SAY "Sales by month, " + STR(nYear, 4)
   FOR nMonth = 1 TO 12
      cBar = REPLICATE("#", MIN(INT(aMonth[nMonth] / 1000), 50))
      DO CASE
         CASE aMonth[nMonth] = 0
            @ 2 + nMonth, 5 SAY PADR(CMONTH(CTOD("01/" + STR(nMonth, 2) + "/2000")), 10) + "-"
         CASE aMonth[nMonth] > 50000
            @ 2 + nMonth, 5 SAY PADR(CMONTH(CTOD("01/" + STR(nMonth, 2) + "/2000")), 10) + cBar + ">"
         OTHERWISE
            @ 2 + nMonth, 5 SAY PADR(CMONTH(CTOD("01/" + STR(nMonth, 2) + "/2000")), 10) + cBar
      ENDCASE
   ENDFOR
   WAIT
RETURN
