*****************************************************************
* ITEMS.PRG - entering an invoice: header, lines, totals
*****************************************************************
PROCEDURE EnterInv
   PRIVATE cCust, nInvNo, nLine, nNet, lMore
   cCust = SPACE(6)
   CLEAR
   DO ShowHelp
   @ 2, 5 SAY "Customer number" GET cCust PICTURE "999999"
   READ
   IF LASTKEY() = 27 .OR. EMPTY(cCust)
      RETURN
   ENDIF
   SELECT cust
   SEEK cCust
   IF .NOT. FOUND()
      WAIT WINDOW "No customer " + cCust NOWAIT
      RETURN
   ENDIF

   SELECT inv
   GO BOTTOM
   nInvNo = inv_no + 1
   APPEND BLANK
   REPL inv_no WITH nInvNo, cust_id WITH cCust, inv_date WITH DATE()

   nLine = 0
   nNet = 0
   lMore = .T.
   DO WHILE lMore
      nLine = nLine + 1
      cItem = SPACE(8)
      nQty = 1
      @ 5 + nLine, 5 SAY STR(nLine, 2) GET cItem PICTURE "@!"
      @ 5 + nLine, 20 GET nQty PICTURE "9999" RANGE 1, 9999
      READ
      IF LASTKEY() = 27 .OR. EMPTY(cItem)
         lMore = .F.
         LOOP
      ENDIF
      SELECT items
      SEEK cItem
      IF FOUND()
         IF in_stock < nQty
            @ 5 + nLine, 30 SAY "only " + LTRIM(STR(in_stock)) + " in stock"
            nQty = in_stock
         ENDIF
         REPLACE in_stock WITH in_stock - nQty
         nNet = nNet + LineTotal(nQty, price)
         SELECT line
         APPEND BLANK
         REPLACE inv_no WITH nInvNo, line_no WITH nLine, ;
            item_no WITH cItem, qty WITH nQty, price WITH items.price
      ELSE
         @ 5 + nLine, 30 SAY 'unknown item'
         nLine = nLine - 1
      ENDIF
      lMore = nLine < 15
   ENDDO

   SELECT inv
   REPLACE net WITH nNet, vat WITH ROUND(nNet * nVatRate / 100, 2)
   * Deliberate mistake: one ENDIF too many, with no IF open.
   ENDIF
   @ 23, 5 SAY "Invoice " + LTRIM(STR(nInvNo)) + " total " + STR(net + vat, 10, 2)
   WAIT
RETURN

*****************************************************************
* Price of one invoice line after the quantity discount.
*****************************************************************
FUNCTION LineTotal
PARAMETERS nQty, nPrice
   PRIVATE nDisc
   DO CASE
      CASE nQty >= 100
         nDisc = 10
      CASE nQty >= 20
         nDisc = 5
      OTHERWISE
         nDisc = 0
   ENDCASE
RETURN ROUND(nQty * nPrice * (100 - nDisc) / 100, 2)

PROCEDURE ShowHelp
   @ 18, 0 CLEAR
   @ 18, 0
   TEXT
      Enter the customer number, then one item number and quantity
      per line. An empty item number or Esc ends the invoice.
      Quantities of 20 or more earn 5 per cent discount,
      100 or more earn 10 per cent.
   ENDTEXT
RETURN
