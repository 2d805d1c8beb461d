* COMMON.PRG - settings and public variables shared by every module.
* Included into INVOICE.PRG by the line below the heading there.
SET TALK OFF
SET BELL OFF
SET SAFETY OFF
SET EXACT OFF
SET DELETED ON
SET CENTURY ON
SET DATE BRITISH
SET EXCLUSIVE OFF
SET REPROCESS TO 5

PUBLIC cCompany, nVatRate, cDataDir, lColour
cCompany = "Quayside Wholesale Ltd."
nVatRate = 17.5
cDataDir = SYS(5) + CURDIR()
lColour = ISCOLOR()

IF lColour
   SET COLOR TO W+/B, GR+/R
ELSE
   SET COLOR TO W/N, N/W
ENDIF

ON ERROR DO ErrTrap WITH ERROR(), MESSAGE(), LINENO()
