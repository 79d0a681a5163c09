DECLARE
  big NUMBER := 1E125;
BEGIN
  DBMS_OUTPUT.PUT_LINE('9E125 fits: ' || CASE WHEN big * 9 > big THEN 'yes' END);
  big := big * 100;
  DBMS_OUTPUT.PUT_LINE('not reached');
END;
/
