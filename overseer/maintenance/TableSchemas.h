// The creators of the eleven record tables. Field order is part of the format: the record
// classes read and write every field by its position.
//
// Each creator takes the path of the new table without extension (folder and name; the name is
// created in upper case), makes the .DBF, the .MDX with every tag and, for tables with memo
// fields, the .DBT, in the record tables' engine context. 1 when the table was made; otherwise
// the creator's message in an error box and 0. An existing table of that name is not replaced.
#pragma once

int CreateCBVEND(const char* path);
int CreateCBEQUP(const char* path);
int CreateCBCMPNT(const char* path);
int CreateCBLOC(const char* path);
int CreateCBTECH(const char* path);
int CreateCBUSER(const char* path);
int CreateCBTICK(const char* path); // tickets, and the archive CBARCH with the same layout
int CreateCBKB(const char* path);
int CreateCBEQHIST(const char* path);
int CreateCBTRANS(const char* path);
