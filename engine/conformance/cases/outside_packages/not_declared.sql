-- Packages that reach outside the database are not there: their names are undeclared.
BEGIN
  UTL_HTTP.SET_TRANSFER_TIMEOUT(10);
END;
/
DECLARE
  f UTL_FILE.FILE_TYPE;
BEGIN
  NULL;
END;
/
BEGIN
  UTL_SMTP.QUIT(NULL);
END;
/
BEGIN
  DBMS_AQ.PURGE_QUEUE_TABLE('q', NULL, NULL);
END;
/
DECLARE
  x XMLTYPE;
BEGIN
  NULL;
END;
/
